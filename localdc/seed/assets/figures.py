"""Portraits, emblems and stickers."""

import math
from dataclasses import dataclass

from PIL import Image, ImageFilter

from paint import Pen, gradient, mix

SIDE = 1024
INK = "#2a2530"


@dataclass
class Person:
    backdrop: tuple
    skin: str
    hair: str
    style: str  # long, bob, bun, curls or short
    shirt: str
    beard: bool = False
    glasses: bool = False


PEOPLE = {
    "robin": Person(("#8fd3c7", "#4aa3a2"), "#eebd9a", "#7a4426", "short", "#27415e"),
    "sam": Person(("#ffd98a", "#f5a742"), "#8a5636", "#1f1a1c", "curls", "#f6f1e7"),
    "noor": Person(("#c9b6f2", "#9178dc"), "#d7a077", "#241b20", "long", "#f2c14e", glasses=True),
    "maya": Person(("#ffb9ad", "#f0787a"), "#f6cfb2", "#e0a94f", "long", "#2f6f73"),
    "jonas": Person(("#a9d4f5", "#5b9bdc"), "#f0c3a2", "#5b3a27", "short", "#b8463e", beard=True),
    "elena": Person(("#bfe6a8", "#6fb86d"), "#f3cbb0", "#9a3f24", "bob", "#3b3a63", glasses=True),
    "priya": Person(("#f9c6e0", "#de7fb4"), "#b97c52", "#1e1719", "bun", "#ffffff"),
    "ruth": Person(("#f7dfb4", "#dfae6c"), "#efc6aa", "#d9d7da", "bob", "#7b4f8e"),
    "kenji": Person(("#b7c3d9", "#7385a8"), "#ebc49c", "#1c1a22", "short", "#f08c3a", glasses=True),
}


def hair_behind(pen, person):
    if person.style == "long":
        pen.block(25, 19, 75, 84, 24, person.hair)
    elif person.style == "bob":
        pen.block(25, 19, 75, 67, 21, person.hair)
    elif person.style == "bun":
        pen.oval(50, 17, 10, 9, person.hair)
    elif person.style == "curls":
        for degrees in range(165, 376, 21):
            angle = math.radians(degrees)
            pen.oval(50 + 18 * math.cos(angle), 39 + 18 * math.sin(angle), 7.5, 7.5, person.hair)
    pen.oval(50, 39, 21, 20, person.hair)


def face(pen, person):
    shade = mix(person.skin, "#7a3d2a", 0.22)
    pen.block(43, 58, 57, 80, 7, shade)
    for x in (31.5, 68.5):
        pen.oval(x, 49, 3.2, 4.2, shade)
    pen.oval(50, 47, 18.5, 21.5, person.skin)
    if person.beard:
        pen.chord(50, 49, 18.7, 22.5, 10, 170, person.hair)
        pen.oval(50, 52, 10, 3.4, person.skin)
    for x in (42.5, 57.5):
        pen.oval(x, 47, 1.8, 2.2, INK)
        if person.glasses:
            pen.ring(x, 47, 6.2, INK, 1.1)
        elif not person.beard:
            pen.oval(50 + (x - 50) * 1.5, 54, 3.2, 2.2, mix(person.skin, "#e8606a", 0.25))
    if person.glasses:
        pen.line((48.4, 46.5, 51.6, 46.5), INK, 1.1)
    pen.arc(50, 51, 2.2, 2.4, 20, 160, shade, 0.9)
    pen.chord(50, 57.5, 5.4, 4.4, 0, 180, "#ffffff")


def fringe(pen, person):
    if person.style in ("short", "curls"):
        pen.chord(50, 37, 19.5, 15, 180, 360, person.hair)
        pen.oval(45, 31, 14, 7, person.hair)
    else:
        pen.chord(47, 38, 18, 16, 150, 320, person.hair)
        pen.chord(54, 38, 17, 15, 250, 25, person.hair)


def portrait(name):
    person = PEOPLE[name]
    image = gradient((SIDE, SIDE), person.backdrop)
    pen = Pen(image)
    hair_behind(pen, person)
    pen.oval(50, 103, 35, 29, person.shirt)
    face(pen, person)
    fringe(pen, person)
    return image


def house(pen):
    pen.shape((50, 22, 82, 51, 18, 51), "#ffffff")
    pen.block(28, 46, 72, 77, 3, "#ffffff")
    pen.block(44, 57, 56, 80, 2, "#ee7d56")


def gear(pen):
    for degrees in range(0, 360, 45):
        x, y = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
        pen.line((50 + 15 * x, 50 + 15 * y, 50 + 30 * x, 50 + 30 * y), "#ffffff", 11)
    pen.ring(50, 50, 23, "#ffffff", 13)


def sun_and_cloud(pen):
    pen.oval(40, 41, 17, 17, "#ffd84d")
    pen.oval(56, 54, 15, 15, "#ffffff")
    pen.block(29, 54, 81, 72, 9, "#ffffff")


EMBLEMS = {
    "house": (("#ffb36b", "#ea6f51"), house),
    "gear": (("#8e86ee", "#5a4fc4"), gear),
    "weather": (("#6cc3f5", "#3a86dd"), sun_and_cloud),
}


def emblem(name):
    backdrop, draw_symbol = EMBLEMS[name]
    image = gradient((SIDE, SIDE), backdrop)
    draw_symbol(Pen(image))
    return image


def heart(pen, x, y, size):
    for side in (-1, 1):
        pen.oval(x + side * size * 0.48, y, size * 0.55, size * 0.55, "#f0506e")
    pen.shape((x - size * 0.94, y + size * 0.3, x, y, x + size * 0.94, y + size * 0.3, x, y + size * 1.3), "#f0506e")


def raven_eyes(pen, mood):
    for x in (39, 61):
        if mood == "love":
            heart(pen, x, 43, 8)
        elif mood == "happy":
            pen.arc(x, 48, 7, 7, 195, 345, "#ffffff", 2.6)
        elif mood == "sleepy":
            pen.arc(x, 42, 7, 6, 15, 165, "#ffffff", 2.6)
        elif mood == "cool":
            pen.block(x - 10, 38, x + 10, 52, 5, "#11131c")
            pen.line((x - 5, 47, x + 1, 41), "#8fa3d6", 1.6)
        else:
            pen.oval(x, 45, 8.5, 9.5, "#ffffff")
            pen.oval(x + 1, 46, 4.4, 5, INK)
            pen.oval(x + 2.6, 43.8, 1.5, 1.5, "#ffffff")
    if mood == "cool":
        pen.line((24, 41, 76, 41), "#11131c", 2)
    if mood == "sad":
        pen.oval(31, 60, 3.4, 4, "#7fd0ff")
        pen.shape((31, 51, 34, 58, 28, 58), "#7fd0ff")


MOODS = ("hello", "happy", "love", "cool", "sad", "sleepy")


def raven(mood):
    """A sticker: the bird with a white rim, on nothing."""
    feathers, wings, beak = "#3d4668", "#2f3654", "#ffb43a"
    image = Image.new("RGBA", (SIDE, SIDE), (255, 255, 255, 0))
    pen = Pen(image)
    for x in (41, 59):
        pen.block(x - 6, 85, x + 6, 91, 3, beak)
    pen.oval(19, 46 if mood == "happy" else 63, 8, 15, wings)
    pen.oval(81, 46 if mood in ("hello", "happy") else 63, 8, 15, wings)
    pen.shape((41, 26, 40, 12, 49, 20, 53, 8, 57, 20, 65, 15, 60, 28), feathers)
    pen.oval(50, 55, 31, 33, feathers)
    pen.oval(50, 73, 17, 12, "#56618c")
    raven_eyes(pen, mood)
    pen.shape((42, 56, 50, 52, 58, 56, 50, 66), beak)

    rim = image.getchannel("A").filter(ImageFilter.GaussianBlur(14)).point(lambda alpha: 255 if alpha > 12 else 0)
    sticker = Image.new("RGBA", image.size, "#ffffff")
    sticker.putalpha(rim)
    return Image.alpha_composite(sticker, image)


CUSTOM_EMOJI = ("peek",)


def custom_emoji(name):
    """A custom emoji of the seeded set: a face that hides its eyes behind its hands, on nothing."""
    assert name == "peek"
    image = Image.new("RGBA", (SIDE, SIDE), (255, 255, 255, 0))
    pen = Pen(image)
    pen.oval(50, 54, 40, 38, "#b07a4f")
    pen.oval(50, 62, 26, 22, "#e9c49a")
    pen.oval(50, 70, 9, 5, "#7a4a2e")
    for x in (33, 67):
        pen.oval(x, 44, 15, 12, "#e9c49a")
        for finger in (-8, -3, 2, 7):
            pen.line((x + finger, 36, x + finger, 50), "#c99b6e", 1.2)
    return image
