"""The icons that the icon font lacks. Each function draws one into the Frame it is given."""

from canvas import ERASE, arc, bezier, box, ellipse, placed, polar, rounded
from canvas import star as star_corners

INK = "#ffffff"


class Frame:
    """Draws with coordinates that run from -50 to 50 across a square in the middle of the canvas."""

    def __init__(self, canvas, side):
        self.canvas = canvas
        self.scale = side / 100

    def fill(self, points, paint=INK, blur=0):
        self.canvas.fill(self._placed(points), paint, blur * self.scale)

    def stroke(self, points, width, paint=INK):
        self.canvas.stroke(self._placed(points), width * self.scale, paint)

    def _placed(self, points):
        return placed(points, self.canvas.width / 2, self.canvas.height / 2, self.scale)


def speech_bubble():
    """The outline of a forum topic's bubble, in frame coordinates."""
    body = arc(0, -3, 46, 140, 470, radius_y=42)
    return body + bezier(body[-1], (-26, 45), (-42, 45)) + bezier((-42, 45), (-33, 36), body[0])


def tick(frame):
    frame.stroke([(-46, 2), (-16, 32), (46, -32)], 13)


def double_tick(frame):
    frame.stroke([(-70, 2), (-40, 32), (22, -32)], 13)
    frame.stroke([(-1, 23), (8, 32), (70, -32)], 13)


def check_mark(frame):
    frame.stroke([(-23, 1), (-7, 17), (24, -15)], 10)


def side_panel(frame):
    frame.stroke(box(-27, -22, 27, 22, 6) + [(21, -22)], 6)
    frame.stroke([(8, -22), (8, 22)], 6)


def crown(frame):
    frame.fill(rounded([(-30, -17), (-13, -2), (0, -27), (13, -2), (30, -17), (23, 14), (-23, 14)], 3))
    frame.fill(box(-23, 18, 23, 25, 2))


def button_shadow(frame):
    frame.fill(ellipse(0, 1.5, 41.5), "#ffffff50", blur=3)


def list_lines(frame):
    for y, left in ((-18, 14), (0, 18), (18, 6)):
        frame.stroke([(left, y), (34, y)], 5.5)


def corner_dot(frame):
    frame.fill(ellipse(22, 22, 9))


def place_marker_dot(frame):
    frame.fill(ellipse(0, -12.5, 12))


def rosette(frame):
    frame.fill(rounded(star_corners(0, 0, 50, 38, 8), 9))


def rosette_check(frame):
    frame.stroke([(-18, 1), (-5, 14), (19, -12)], 10)


def topic_bubble(frame):
    frame.fill(speech_bubble())


def star(frame):
    frame.fill(rounded(star_corners(0, 4, 54, 26, 5), 11))


def gem(frame):
    frame.fill(rounded([(-26, -36), (26, -36), (47, -10), (0, 44), (-47, -10)], 6))
    frame.stroke([(-47, -10), (47, -10)], 4, ERASE)
    for side in (-1, 1):
        frame.stroke([(9 * side, -37), (19 * side, -10), (0, 44)], 4, ERASE)


def open_timer(frame):
    """The ring is open at the lower right, where the period is written."""
    frame.stroke(arc(0, 0, 28, 105, 360), 6)
    frame.stroke([(0, -15), (0, 0), polar(0, 0, 12, 150)], 6)
