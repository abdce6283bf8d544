"""Rasterises assets/icons.txt: icons.py TABLE SOURCE [CONTACT_SHEET.png]"""

import sys

from PIL import Image, ImageChops, ImageDraw, ImageOps

import icon_drawings
from canvas import ERASE, TEXT_FONT, Canvas, font
from icon_drawings import INK, Frame
from icon_table import read_icon_table
from packing import lookup_source, packed_pixels, write_if_changed

DEFAULT_GLYPH_SIZE = 40
DEFAULT_DETAIL = 2  # some icons are drawn at twice the font height, and that at double scale


def parse_layer(layer):
    shape, *settings = layer.split(",")
    options = {}
    for setting in settings:
        name, _, value = setting.partition("=")
        options[name] = int(value or 1)
    return shape, options


def strike(canvas):
    frame = Frame(canvas, min(canvas.width, canvas.height))
    frame.stroke([(-27, -36), (36, 27)], 8, ERASE)
    frame.stroke([(-31, -31), (31, 31)], 7)


def render_layer(icon, shape, options, detail):
    is_drawing = shape.startswith("*")
    canvas = Canvas(icon.width, icon.height, detail, smoothing=3 if is_drawing or "struck" in options else 1)
    if is_drawing:
        side = min(icon.width, icon.height) - 2 * options.get("inset", 0)
        getattr(icon_drawings, shape[1:])(Frame(canvas, side))
    else:
        name, _, size = shape.partition(":")
        canvas.glyph(icon.width / 2 + options.get("x", 0), icon.height / 2, name, int(size or DEFAULT_GLYPH_SIZE), INK)
    if "struck" in options:
        strike(canvas)
    coverage = canvas.finish().getchannel(3).rotate(options.get("turn", 0), Image.BICUBIC)
    return ImageOps.mirror(coverage) if "mirror" in options else coverage


def render_icon(icon):
    layers = [parse_layer(layer) for layer in icon.layers]
    detail = max(options.get("detail", DEFAULT_DETAIL) for _, options in layers)
    coverage = Image.new("L", (icon.width * detail, icon.height * detail))
    for shape, options in layers:
        coverage = ImageChops.lighter(coverage, render_layer(icon, shape, options, detail))
    return coverage


def contact_sheet(rendered):
    """Every icon at its native size and at half of it, each on its box."""
    columns, cell_width, cell_height = 14, 140, 84
    sheet = Image.new("L", (columns * cell_width, -(-len(rendered) // columns) * cell_height + 40), 255)
    pen = ImageDraw.Draw(sheet)
    for place, (icon, coverage) in enumerate(rendered):
        x, y = place % columns * cell_width + 4, place // columns * cell_height + 2
        pen.text((x, y), f"{icon.number} {icon.name}", 0, font(TEXT_FONT, 9))
        for divisor in (1, 2):
            scaled = coverage.resize((icon.width // divisor, icon.height // divisor), Image.BOX)
            sheet.paste(Image.eval(scaled, lambda alpha: 235 - alpha * 170 // 255), (x, y + 12))
            x += scaled.width + 4
    return sheet


def main(table_path, source_path, sheet_path=None):
    rendered = [(icon, render_icon(icon)) for icon in read_icon_table(table_path)]
    cases = {"Icon::none": "{}"}
    for icon, coverage in rendered:
        pixels = packed_pixels(coverage.size, coverage.tobytes())
        cases[f"Icon::{icon.name}"] = f"{{{icon.width}, {icon.height}, {pixels}}}"
    write_if_changed(source_path, lookup_source("artwork/icon_names.h", "PackedIcon packed_icon(Icon key)", cases))
    if sheet_path:
        contact_sheet(rendered).save(sheet_path)


if __name__ == "__main__":
    main(*sys.argv[1:])
