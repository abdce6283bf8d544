"""The program's emblem, a raven whose head is a speech bubble, and the pictures made of it."""

from canvas import Canvas, bezier, ellipse, placed, polar, rounded

NIGHT = ("#4aa3ec", "#3b4fc4")


def draw_emblem(canvas, x, y, size):
    def at(points):
        return placed(points, x, y, size / 100)

    canvas.fill(at(rounded([polar(0, 0, 52, corner * 60 + 30) for corner in range(6)], 11)), NIGHT)
    crown = bezier((-29, 4), (-31, -26), (2, -33), (13, -15))
    throat = bezier((13, 3), (8, 8), (12, 14), (8, 22))
    feathers = [(3, 17), (-1, 27), (-7, 20)]
    tail = bezier((-7, 20), (-16, 27), (-33, 27)) + bezier((-33, 27), (-27, 18), (-29, 4))
    canvas.fill(at(bezier((10, -16), (28, -17), (36, -9), (39, 0)) + bezier((39, 0), (24, -1), (10, 4))), "#b9d3f7")
    canvas.fill(at(crown + bezier((13, -15), (9, -6), (13, 3)) + throat + feathers + tail), "#ffffff")
    canvas.fill(at(ellipse(-2, -10, 4.2)), "#27337f")
    canvas.fill(at(ellipse(-0.8, -11.3, 1.3)), "#ffffff")


def logo(name_color):
    canvas = Canvas(314, 90, 2)
    draw_emblem(canvas, 44, 45, 86)
    canvas.text(96, 60, "Corvalen", 43, name_color)
    return canvas


def program_icon(pixels):
    canvas = Canvas(100, 100, pixels / 100)
    draw_emblem(canvas, 50, 50, 99)
    return canvas


def notify_badge():
    canvas = Canvas(48, 48, 1, smoothing=6)
    draw_emblem(canvas, 33, 32, 31)
    return canvas
