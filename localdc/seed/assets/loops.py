"""Short looping animations for the GIF bot: each is a few frames of simple shapes that move."""

import io
import math

from PIL import Image, ImageDraw

WIDTH = 160
HEIGHT = 120
FRAMES = 8


def bouncing_ball(draw, step):
    height = abs(math.sin(math.pi * step / FRAMES))
    y = HEIGHT - 22 - round(70 * height)
    draw.rectangle((0, HEIGHT - 12, WIDTH, HEIGHT), fill="#6fb86d")
    draw.ellipse((WIDTH // 2 - 12, y - 12, WIDTH // 2 + 12, y + 12), fill="#f0787a")


def spinning_square(draw, step):
    angle = math.pi / 2 * step / FRAMES
    corners = [(WIDTH / 2 + 34 * math.cos(angle + math.pi / 2 * k), HEIGHT / 2 + 34 * math.sin(angle + math.pi / 2 * k))
               for k in range(4)]
    draw.polygon(corners, fill="#5b9bdc")


def waving_flag(draw, step):
    draw.rectangle((28, 20, 32, HEIGHT - 10), fill="#2a2530")
    for x in range(32, 132, 4):
        lift = round(6 * math.sin(2 * math.pi * (x / 50 - step / FRAMES)))
        draw.rectangle((x, 24 + lift, x + 4, 64 + lift), fill="#f2c14e")


def rising_sun(draw, step):
    draw.rectangle((0, 80, WIDTH, HEIGHT), fill="#4aa3a2")
    y = 84 - 6 * step
    draw.ellipse((WIDTH // 2 - 20, y - 20, WIDTH // 2 + 20, y + 20), fill="#f5a742")
    draw.rectangle((0, 80, WIDTH, HEIGHT), fill="#4aa3a2")


LOOPS = {
    "ball": ("#ffd98a", bouncing_ball),
    "square": ("#f7dfb4", spinning_square),
    "flag": ("#a9d4f5", waving_flag),
    "sun": ("#c9b6f2", rising_sun),
}


def frames(name):
    backdrop, paint = LOOPS[name]
    for step in range(FRAMES):
        image = Image.new("RGB", (WIDTH, HEIGHT), backdrop)
        paint(ImageDraw.Draw(image), step)
        yield image


def animation(name):
    """The loop as GIF bytes, and its first frame."""
    images = list(frames(name))
    output = io.BytesIO()
    images[0].save(output, "GIF", save_all=True, append_images=images[1:], duration=120, loop=0)
    return output.getvalue(), images[0]
