"""Draws the pictures of gui/draw/artwork.h and the desktop's icon: artwork.py SOURCE ICON.png [CONTACT_SHEET.png]"""

import sys

from PIL import Image

import emblem
from canvas import Canvas, bezier
from icon_drawings import Frame, speech_bubble
from illustrations import ILLUSTRATIONS, sparkle_outline
from packing import lookup_source, packed_pixels, write_if_changed

ILLUSTRATION_PIXELS = 300
TOPIC_PIXELS = 128
SPRITE_PIXELS = 32
PROGRAM_ICON_PIXELS = 256

TOPIC_COLORS = {
    "blue": ("#55b4f7", "#1f7fd8"),
    "yellow": ("#ffc24d", "#ee8d1f"),
    "violet": ("#dd85f0", "#b046cf"),
    "green": ("#7fdc4e", "#3fb21c"),
    "rose": ("#ff83a6", "#e63f6f"),
    "red": ("#fb7458", "#d6381f"),
    "grey": ("#adadad", "#7d7d7d"),
}


def square(pixels, smoothing=3):
    return Canvas(100, 100, pixels / 100, smoothing)


def shape(pixels, outline, paint):
    canvas = square(pixels, smoothing=4)
    Frame(canvas, 100).fill(outline, paint)
    return canvas


def confetti_outline():
    return bezier((-44, -8), (-16, -46), (12, 4), (34, -30)) + bezier((44, 8), (16, 46), (-12, -4), (-34, 30))


def pictures():
    """Yields each enumerator of Artwork with its canvas."""
    yield "logo", emblem.logo("#24335c")
    yield "logo_on_dark", emblem.logo("#f2f6fb")
    yield "program_icon", emblem.program_icon(PROGRAM_ICON_PIXELS)
    yield "notify_badge", emblem.notify_badge()
    for color, paint in TOPIC_COLORS.items():
        yield f"topic_{color}", shape(TOPIC_PIXELS, speech_bubble(), paint)
    for draw in ILLUSTRATIONS:
        canvas = square(ILLUSTRATION_PIXELS)
        draw(canvas)
        yield draw.__name__, canvas
    yield "confetti", shape(SPRITE_PIXELS, confetti_outline(), "#ffffff")
    yield "sparkle", shape(SPRITE_PIXELS, [(x * 50, y * 50) for x, y in sparkle_outline()], "#ffffff")


def argb_bytes(image):
    red, green, blue, alpha = image.split()
    return Image.merge("RGBA", (alpha, red, green, blue)).tobytes()


def contact_sheet(images):
    sheet = Image.new("RGBA", (1600, 1300), "#c5ced6")
    x = y = 0
    for image in images:
        if x + image.width > sheet.width:
            x, y = 0, y + ILLUSTRATION_PIXELS + 10
        sheet.alpha_composite(image.convert("RGBA"), (x, y))
        x += image.width + 10
    return sheet


def main(source_path, icon_path, sheet_path=None):
    images = {name: canvas.finish() for name, canvas in pictures()}
    cases = {f"Artwork::{name}": packed_pixels(image.size, argb_bytes(image)) for name, image in images.items()}
    signature = "PackedPixels packed_artwork(Artwork key)"
    write_if_changed(source_path, lookup_source("gui/draw/artwork.h", signature, cases))
    images["program_icon"].convert("RGBA").save(icon_path)
    if sheet_path:
        contact_sheet(images.values()).save(sheet_path)


if __name__ == "__main__":
    main(*sys.argv[1:])
