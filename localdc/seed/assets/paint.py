"""Small painting tools that the scenes and figures share."""

from PIL import Image, ImageColor, ImageDraw


def rgb(color):
    return ImageColor.getrgb(color) if isinstance(color, str) else color


def mix(first, second, share):
    """The colour `share` of the way from the first to the second."""
    return tuple(round(a + (b - a) * share) for a, b in zip(rgb(first), rgb(second)))


def gradient(size, colors):
    """A picture that runs through the colours from top to bottom."""
    column = Image.new("RGB", (1, size[1]))
    for y in range(size[1]):
        position = y / size[1] * (len(colors) - 1)
        index = int(position)
        column.putpixel((0, y), mix(colors[index], colors[index + 1], position - index))
    return column.resize(size)


class Pen:
    """Draws on a square picture in hundredths of its side."""

    def __init__(self, image):
        self.draw = ImageDraw.Draw(image)
        self.unit = image.width / 100

    def _scaled(self, numbers):
        return [number * self.unit for number in numbers]

    def _box(self, x, y, radius_x, radius_y):
        return self._scaled((x - radius_x, y - radius_y, x + radius_x, y + radius_y))

    def oval(self, x, y, radius_x, radius_y, color):
        self.draw.ellipse(self._box(x, y, radius_x, radius_y), fill=color)

    def ring(self, x, y, radius, color, width):
        self.arc(x, y, radius, radius, 0, 360, color, width)

    def arc(self, x, y, radius_x, radius_y, start, end, color, width):
        self.draw.arc(self._box(x, y, radius_x, radius_y), start, end, fill=color, width=round(width * self.unit))

    def chord(self, x, y, radius_x, radius_y, start, end, color):
        self.draw.chord(self._box(x, y, radius_x, radius_y), start, end, fill=color)

    def block(self, left, top, right, bottom, radius, color):
        self.draw.rounded_rectangle(self._scaled((left, top, right, bottom)), radius * self.unit, fill=color)

    def shape(self, numbers, color):
        self.draw.polygon(self._scaled(numbers), fill=color)

    def line(self, numbers, color, width):
        self.draw.line(self._scaled(numbers), fill=color, width=round(width * self.unit), joint="curve")
