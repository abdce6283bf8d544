"""Landscapes that stand in for photographs, and a map."""

import random
from dataclasses import dataclass

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from paint import gradient, mix

WIDTH, HEIGHT = 1920, 1280  # painted large and scaled down, which smooths the edges


@dataclass
class Scene:
    sky: tuple
    land: str  # the nearest ridge; the others fade into the sky
    sun: tuple  # x and y as shares of the picture, and the colour
    lake: bool = False
    stars: bool = False
    peaks: float = 0.22  # how high the far mountains are


SCENES = {
    "sunset": Scene(("#35407e", "#b1608e", "#f79a6b", "#ffd9a0"), "#1d1936", (0.30, 0.30, "#fff1c9"), lake=True),
    "morning": Scene(("#6fb1e4", "#bfe0f2", "#fdf0d5"), "#1f4d45", (0.22, 0.24, "#fffbe8")),
    "lake": Scene(("#3f8fd6", "#9fd0ef", "#e9f6fb"), "#173f48", (0.80, 0.17, "#ffffff"), lake=True, peaks=0.30),
    "autumn": Scene(("#f3c98b", "#fbe3b8", "#fff4de"), "#6b2f1c", (0.50, 0.30, "#ffffff"), peaks=0.14),
    "night": Scene(("#070b24", "#18275c", "#3f6194"), "#050814", (0.27, 0.20, "#e8eeff"), lake=True, stars=True),
    "dawn": Scene(("#7f9bd4", "#e7b6cf", "#ffe6d2"), "#2b2f5c", (0.36, 0.42, "#fff8ec"), peaks=0.28),
}


def ridge(rng, base, swing):
    """The heights of a jagged line, by midpoint displacement."""
    heights = [base + rng.uniform(-swing, swing) / 2 for _ in range(4)]
    for _ in range(7):
        swing *= 0.52
        finer = []
        for left, right in zip(heights, heights[1:]):
            finer += [left, (left + right) / 2 + rng.uniform(-swing, swing)]
        heights = finer + heights[-1:]
    return [(index * WIDTH / (len(heights) - 1), y) for index, y in enumerate(heights)]


def pine(draw, x, foot, height, color):
    for tier in range(6):
        top = foot - height * (1 - tier * 0.14)
        spread = height * (0.07 + tier * 0.03)
        draw.polygon([(x, top), (x - spread, top + height * 0.27), (x + spread, top + height * 0.27)], fill=color)
    draw.rectangle((x - height * 0.02, foot - height * 0.2, x + height * 0.02, foot + height * 0.1), fill=color)


def paint_sky(scene, rng, horizon):
    image = gradient((WIDTH, horizon), scene.sky).crop((0, 0, WIDTH, HEIGHT))
    image.paste(scene.sky[-1], (0, horizon, WIDTH, HEIGHT))
    x, y, light = scene.sun[0] * WIDTH, scene.sun[1] * HEIGHT, scene.sun[2]

    haze = Image.new("L", (WIDTH // 8, HEIGHT // 8))
    draw = ImageDraw.Draw(haze)
    draw.ellipse((x / 8 - 26, y / 8 - 26, x / 8 + 26, y / 8 + 26), fill=70 if scene.stars else 190)
    haze = haze.filter(ImageFilter.GaussianBlur(16))
    clouds = Image.new("L", haze.size)
    for _ in range(0 if scene.stars else 16):
        left, top = rng.uniform(-30, haze.width), rng.uniform(8, haze.height * 0.36)
        box = (left, top, left + rng.uniform(24, 70), top + rng.uniform(1, 4))
        ImageDraw.Draw(clouds).ellipse(box, fill=rng.randint(40, 110))
    glow = ImageChops.screen(haze, clouds.filter(ImageFilter.GaussianBlur(1.4)))
    image.paste(light, mask=glow.resize(image.size, Image.BICUBIC))

    draw = ImageDraw.Draw(image)
    for _ in range(420 if scene.stars else 0):
        left, top, size = rng.uniform(0, WIDTH), rng.uniform(0, horizon), 1 + 4 * rng.random() ** 4
        draw.ellipse((left, top, left + size, top + size), fill=mix(scene.sky[1], light, rng.uniform(0.4, 1)))
    draw.ellipse((x - 56, y - 56, x + 56, y + 56), fill=light)
    return image


def paint_ridges(image, scene, rng, horizon):
    layers = 5
    for layer in range(layers):
        nearness = layer / (layers - 1)
        base = horizon * (0.66 + 0.27 * nearness)
        line = ridge(rng, base, HEIGHT * scene.peaks * (1 - 0.78 * nearness))
        mask = Image.new("L", image.size)
        draw = ImageDraw.Draw(mask)
        draw.polygon(line + [(WIDTH, HEIGHT), (0, HEIGHT)], fill=255)
        tree_scale = layer - 2  # only the two nearest ridges show their trees
        if tree_scale > 0:
            for x, y in line[:: tree_scale + 1]:
                pine(draw, x, y + 8, rng.uniform(22, 44) * tree_scale, 255)
        color = mix(mix(scene.sky[1], scene.sky[0], 0.35), scene.land, 0.22 + 0.72 * nearness)
        mist = mix(color, scene.sky[-1], 0.55 * (1 - nearness))
        slope = Image.new("RGB", image.size, color)
        slope.paste(gradient((WIDTH, HEIGHT // 6), (color, mist)), (0, int(base - HEIGHT / 24)))
        slope.paste(mist, (0, int(base - HEIGHT / 24) + HEIGHT // 6, WIDTH, HEIGHT))
        image.paste(slope, mask=mask)


def paint_lake(image, scene, rng, horizon):
    mirror = image.crop((0, horizon // 4, WIDTH, horizon)).transpose(Image.FLIP_TOP_BOTTOM)
    mirror = mirror.resize((WIDTH, HEIGHT - horizon)).filter(ImageFilter.BoxBlur(2))
    for y in range(0, mirror.height, 4):
        strip = mirror.crop((0, y, WIDTH, y + 4))
        mirror.paste(strip, (round(rng.gauss(0, 2 + y / 36)), y))
    image.paste(Image.blend(mirror, Image.new("RGB", mirror.size, scene.sky[0]), 0.22), (0, horizon))

    draw = ImageDraw.Draw(image)
    shore = mix(scene.land, "#000000", 0.35)
    draw.ellipse((-500, HEIGHT - 110, 620, HEIGHT + 260), fill=shore)
    for x, height in ((40, 560), (170, 420), (285, 290), (380, 170)):
        pine(draw, x, HEIGHT - 70, height, shore)


def landscape(name):
    scene = SCENES[name]
    rng = random.Random(name)
    horizon = int(HEIGHT * (0.68 if scene.lake else 0.95))
    image = paint_sky(scene, rng, horizon)
    paint_ridges(image, scene, rng, horizon)
    if scene.lake:
        paint_lake(image, scene, rng, horizon)
    return image


def town_map():
    rng = random.Random("map")
    image = Image.new("RGB", (WIDTH, HEIGHT), "#eeebe3")
    draw = ImageDraw.Draw(image)
    for _ in range(5):
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)
        draw.rounded_rectangle((x - 220, y - 150, x + 220, y + 150), 70, fill="#c9e3b8")
    draw.line(ridge(rng, HEIGHT * 0.78, 260)[::16], fill="#a9d2ec", width=110, joint="curve")
    for x in range(60, WIDTH, 230):
        draw.line((x, 0, x + rng.uniform(80, 180), HEIGHT), fill="#ffffff", width=20)
    for y in range(40, HEIGHT * 2 // 3, 190):
        draw.line((0, y + rng.uniform(60, 120), WIDTH, y - 60), fill="#ffffff", width=20)
    draw.line((0, 980, 800, 600, WIDTH, 420), fill="#fbd77f", width=42, joint="curve")
    return image
