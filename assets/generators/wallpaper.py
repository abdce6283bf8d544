"""Draws the default chat background, soft colours under a faint pattern of small things: wallpaper.py FILE.jpg"""

import pathlib
import random
import sys

from PIL import Image, ImageDraw

from canvas import ICON_FONT, font, glyph_characters

SIZE = 2000
CELL = 100
CORNER_COLORS = [(178, 211, 232), (198, 224, 208), (203, 208, 236), (168, 205, 214)]
PATTERN_COLOR = (58, 104, 140)
PATTERN_OPACITY = 20
THINGS = """ac_unit anchor auto_awesome beach_access bedtime cake cloud_queue coffee eco emoji_nature extension
    favorite_border filter_vintage headphones icecream light_mode local_florist mail_outline music_note park pedal_bike
    pets rocket_launch sailing spa star_border water_drop""".split()


def pattern():
    chance = random.Random(1)  # every build gives the same picture
    coverage = Image.new("L", (SIZE, SIZE))
    for row in range(-1, SIZE // CELL + 1):
        for column, thing in enumerate(chance.sample(THINGS, SIZE // CELL + 1)):
            tile = Image.new("L", (CELL, CELL))
            face = font(ICON_FONT, chance.choice((44, 52, 60)))
            ImageDraw.Draw(tile).text((CELL / 2, CELL / 2), glyph_characters()[thing], 255, face, "mm")
            x = column * CELL - row % 2 * CELL // 2 + chance.randint(-12, 12)
            y = row * CELL + chance.randint(-12, 12)
            coverage.paste(PATTERN_OPACITY, (x, y), tile.rotate(chance.uniform(-35, 35), Image.BICUBIC))
    return coverage


def main(path):
    corners = Image.new("RGB", (2, 2))
    corners.putdata(CORNER_COLORS)
    picture = corners.resize((SIZE, SIZE), Image.BICUBIC)
    picture.paste(PATTERN_COLOR, mask=pattern())
    pathlib.Path(path).parent.mkdir(parents=True, exist_ok=True)
    # Drawn at twice the size for smooth edges. The program holds the whole picture in memory, so it is kept small.
    picture.reduce(2).save(path, quality=92)


if __name__ == "__main__":
    main(sys.argv[1])
