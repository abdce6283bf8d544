"""Smooth vector drawing on top of Pillow, which by itself draws hard edges.

Shapes are lists of points in the canvas's own units. They are drawn enlarged and the result is reduced.
"""

import functools
import math
import re

from PIL import Image, ImageChops, ImageColor, ImageDraw, ImageFilter, ImageFont

ICON_FONT = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
ICON_FONT_NAMES = "/usr/share/fonts-material-design-icons-iconfont/css/material-design-icons.css"
TEXT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

ERASE = (0, 0, 0, 0)


@functools.cache
def font(path, size):
    return ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.BASIC)


@functools.cache
def glyph_characters():
    with open(ICON_FONT_NAMES, encoding="utf-8") as sheet:
        rules = re.findall(r'\.material-icons\.(\w+):before \{\s*content: "\\(\w+)"', sheet.read())
    return {name: chr(int(code, 16)) for name, code in rules}


def polar(x, y, radius, degrees):
    """Angles run clockwise from three o'clock."""
    return x + radius * math.cos(math.radians(degrees)), y + radius * math.sin(math.radians(degrees))


def arc(x, y, radius, start, end, radius_y=None):
    squash = (radius_y or radius) / radius
    steps = max(2, int(abs(end - start) / 4))
    offsets = (polar(0, 0, radius, start + (end - start) * step / steps) for step in range(steps + 1))
    return [(x + dx, y + dy * squash) for dx, dy in offsets]


def ellipse(x, y, radius, radius_y=None):
    return arc(x, y, radius, 0, 360, radius_y)


def box(left, top, right, bottom, radius=0.01):
    return (arc(right - radius, top + radius, radius, -90, 0) + arc(right - radius, bottom - radius, radius, 0, 90) +
            arc(left + radius, bottom - radius, radius, 90, 180) + arc(left + radius, top + radius, radius, 180, 270))


def star(x, y, outer, inner, rays):
    return [polar(x, y, inner if corner % 2 else outer, corner * 180 / rays - 90) for corner in range(2 * rays)]


def between(a, b, share):
    return a[0] + (b[0] - a[0]) * share, a[1] + (b[1] - a[1]) * share


def bezier(*controls):
    def point_at(share):
        points = controls
        while len(points) > 1:
            points = [between(a, b, share) for a, b in zip(points, points[1:])]
        return points[0]

    return [point_at(step / 24) for step in range(25)]


def rounded(corners, reach):
    """The polygon with each corner replaced by a curve that starts `reach` before it."""
    points = []
    for before, corner, after in zip(corners[-1:] + corners[:-1], corners, corners[1:] + corners[:1]):
        start, end = (between(corner, side, min(0.5, reach / math.dist(corner, side))) for side in (before, after))
        points += bezier(start, corner, end)
    return points


def turned(points, x, y, degrees):
    cos, sin = polar(0, 0, 1, degrees)
    return [(x + (px - x) * cos - (py - y) * sin, y + (px - x) * sin + (py - y) * cos) for px, py in points]


def placed(points, x, y, scale=1):
    return [(x + px * scale, y + py * scale) for px, py in points]


def mirrored(points, axis):
    return [(2 * axis - x, y) for x, y in points]


def vertical_gradient(size, top_color, bottom_color):
    ramp = Image.linear_gradient("L").resize((1, size[1]), Image.BILINEAR)
    top, bottom = (Image.new("RGBA", ramp.size, color) for color in (top_color, bottom_color))
    return Image.composite(bottom, top, ramp).resize(size, Image.NEAREST)


class Canvas:
    """A paint is a colour ("#rrggbb" or "#rrggbbaa"), a pair of them for a gradient from top to bottom, or ERASE."""

    def __init__(self, width, height, pixels_per_unit, smoothing=3):
        self.width, self.height = width, height
        self.smoothing = smoothing
        self.scale = pixels_per_unit * smoothing
        size = (round(width * pixels_per_unit) * smoothing, round(height * pixels_per_unit) * smoothing)
        self.image = Image.new("RGBA", size)

    def fill(self, points, paint, blur=0):
        mask, pen = self._new_mask()
        pen.polygon(self._pixels(points), fill=255)
        self._paint(mask.filter(ImageFilter.GaussianBlur(blur * self.scale)) if blur else mask, paint)

    def stroke(self, points, width, paint):
        """A line with round ends and joints."""
        mask, pen = self._new_mask()
        for a, b in zip(points, points[1:]):
            heading = math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))
            ends = arc(*a, width / 2, heading + 90, heading + 270) + arc(*b, width / 2, heading - 90, heading + 90)
            pen.polygon(self._pixels(ends), fill=255)
        self._paint(mask, paint)

    def text(self, x, y, text, size, paint, face=TEXT_FONT, anchor="ls"):
        mask, pen = self._new_mask()
        pen.text((x * self.scale, y * self.scale), text, 255, font(face, round(size * self.scale)), anchor)
        self._paint(mask, paint)

    def glyph(self, x, y, name, size, paint):
        """A glyph of the icon font, its square centred on the point."""
        self.text(x - size / 2, y + size / 2, glyph_characters()[name], size, paint, ICON_FONT)

    def finish(self):
        """The picture with premultiplied colours."""
        return self.image.convert("RGBa").reduce(self.smoothing)

    def _new_mask(self):
        mask = Image.new("L", self.image.size)
        return mask, ImageDraw.Draw(mask)

    def _pixels(self, points):
        return placed(points, 0, 0, self.scale)

    def _paint(self, mask, paint):
        bounds = mask.getbbox()
        if bounds is None:
            return
        mask = mask.crop(bounds)
        if paint is ERASE:
            self.image.paste(ERASE, bounds, mask)
            return
        colors = (paint, paint) if isinstance(paint, str) else paint
        layer = vertical_gradient(mask.size, *(ImageColor.getcolor(color, "RGBA") for color in colors))
        layer.putalpha(ImageChops.multiply(layer.getchannel("A"), mask))
        self.image.alpha_composite(layer, bounds[:2])
