"""The illustrations at the head of some windows. Each function draws one on a canvas of 100 by 100 units."""

from canvas import arc, bezier, box, ellipse, mirrored, placed, polar, rounded, star, turned

BLUE = ("#62b8f6", "#3585dc")
GREEN = ("#86dc7a", "#45b45a")
GOLD = ("#ffdc6b", "#f6a92c")
RED = ("#ff7b6e", "#e2453c")
VIOLET = ("#b48cf6", "#7d5be0")
STEEL = ("#c9d4de", "#8fa1b3")
FUR = ("#a9713f", "#83532b")
SKIN = ("#ffe0b5", "#f2c38b")
DARK = "#37404d"
WHITE = "#ffffff"
SHINE = "#ffffff70"


def sparkle_outline():
    """A four-pointed star of radius 1."""
    tips = [polar(0, 0, 1, degrees) for degrees in range(0, 361, 90)]
    return [point for a, b in zip(tips, tips[1:]) for point in bezier(a, ((a[0] + b[0]) / 9, (a[1] + b[1]) / 9), b)]


def sparkles(canvas, *places):
    for x, y, radius in places:
        canvas.fill(placed(sparkle_outline(), x, y, radius), GOLD)


def ground(canvas, radius=32):
    canvas.fill(ellipse(50, 93, radius, 3.5), "#00000022")


def draw_bubble(canvas, bounds, paint, tail_right=False):
    left, _, right, bottom = bounds
    tail = rounded([(left + 9, bottom - 6), (left + 30, bottom - 6), (left + 7, bottom + 13)], 3)
    canvas.fill(mirrored(tail, (left + right) / 2) if tail_right else tail, paint[1])
    canvas.fill(box(*bounds, 12), paint)


def gift(canvas):
    ground(canvas)
    for loop in (bezier((50, 33), (36, 2), (10, 28), (50, 33)), bezier((50, 33), (64, 2), (90, 28), (50, 33))):
        canvas.stroke(loop, 6, GOLD)
    canvas.fill(box(21, 45, 79, 92, 6), VIOLET)
    canvas.fill(box(21, 48, 79, 54), "#00000022")
    canvas.fill(box(15, 33, 85, 50, 5), ("#c7a6ff", "#9a76ee"))
    canvas.fill(box(43, 33, 57, 92), GOLD)
    sparkles(canvas, (11, 17, 7), (90, 20, 5), (91, 66, 6))


def direct_messages(canvas):
    draw_bubble(canvas, (8, 14, 92, 76), BLUE)
    canvas.fill(box(27, 29, 73, 61, 4), WHITE)
    canvas.stroke([(32, 35), (50, 48), (68, 35)], 3, BLUE[1])
    canvas.fill(ellipse(82, 19, 14), GOLD)
    canvas.fill(rounded(star(82, 19.6, 10, 4.8, 5), 2), WHITE)


def discussion(canvas):
    draw_bubble(canvas, (4, 8, 68, 50), BLUE)
    for y, right in ((22, 54), (34, 40)):
        canvas.stroke([(17, y), (right, y)], 4.5, WHITE)
    draw_bubble(canvas, (36, 42, 96, 82), GREEN, tail_right=True)
    for x in (52, 66, 80):
        canvas.fill(ellipse(x, 62, 4.2), WHITE)


def auto_delete(canvas):
    ground(canvas)
    glass = bezier((29, 14), (27, 40), (46, 42), (46, 50)) + bezier((46, 50), (46, 58), (27, 60), (29, 86))
    canvas.fill(glass + mirrored(glass, 50)[::-1], ("#d5edff", "#a9d6f8"))
    upper_sand = bezier((35, 31), (39, 40), (48, 42), (49, 50))
    canvas.fill(upper_sand + mirrored(upper_sand, 50)[::-1], GOLD)
    canvas.stroke([(50, 49), (50, 72)], 1.6, GOLD[1])
    canvas.fill(bezier((32, 85), (34, 76), (46, 72), (50, 68)) + bezier((50, 68), (54, 72), (66, 76), (68, 85)), GOLD)
    for top in (7, 84):
        canvas.fill(box(22, top, 78, top + 9, 4.5), BLUE)
    sparkles(canvas, (14, 44, 7), (85, 36, 5), (88, 60, 7))


def blocked_users(canvas):
    canvas.fill(ellipse(44, 30, 18), BLUE)
    shoulders = bezier((10, 80), (10, 43), (78, 43), (78, 80))
    canvas.fill(shoulders + arc(72, 80, 6, 0, 90) + arc(16, 80, 6, 90, 180), BLUE)
    canvas.fill(ellipse(72, 70, 23), RED)
    canvas.fill(box(58, 65.5, 86, 74.5, 3), WHITE)


def padlock_and_key(canvas):
    ground(canvas, 36)
    canvas.stroke([(25, 46)] + arc(42, 29, 17, 180, 360) + [(59, 46)], 9, STEEL)
    canvas.fill(box(11, 41, 73, 92, 10), GOLD)
    canvas.stroke([(18, 52), (18, 66)], 3, SHINE)
    canvas.fill(ellipse(42, 61, 6.5), "#8a5a14")
    canvas.stroke([(42, 62), (42, 75)], 5.5, "#8a5a14")
    for part, width in (([(80, 58), (80, 90)], 6), ([(80, 79), (89, 79)], 5), ([(80, 88), (90, 88)], 5)):
        canvas.stroke(turned(part, 80, 60, 12), width, BLUE[1])
    canvas.stroke(ellipse(82, 48, 10), 6.5, BLUE)


def monkey_head(canvas):
    canvas.fill(arc(50, 100, 30, 180, 360, radius_y=26), FUR[1])
    for x in (14, 86):
        canvas.fill(ellipse(x, 46, 12), FUR)
        canvas.fill(ellipse(x, 46, 7), SKIN)
    canvas.fill(rounded([(42, 16), (47, 3), (51, 11), (58, 5), (59, 16)], 2), FUR[0])
    canvas.fill(ellipse(50, 47, 35, 35), FUR)
    for x in (38, 62):
        canvas.fill(ellipse(x, 42, 15, 16), SKIN[0])
    canvas.fill(ellipse(50, 61, 26, 17), SKIN)
    for x in (46.5, 53.5):
        canvas.fill(ellipse(x, 56, 1.6, 2), FUR[1])
    canvas.stroke(bezier((39, 65), (50, 74), (61, 65)), 2.4, FUR[1])


def monkey(canvas):
    monkey_head(canvas)
    for x in (38, 62):
        canvas.fill(ellipse(x, 43, 4.6, 5.6), DARK)
        canvas.fill(ellipse(x + 1.4, 41, 1.6), WHITE)


def monkey_covering_eyes(canvas):
    monkey_head(canvas)
    arm = bezier((20, 92), (9, 76), (28, 52))
    fingers = [[(30 + 4 * n, 41 + 3.4 * n), (36 + 4 * n, 32 + 4.6 * n)] for n in range(3)]
    for side in (list, lambda points: mirrored(points, 50)):
        canvas.stroke(side(arm), 14, "#74471f")
        for outline, paint in ((1.6, "#c8935a"), (0, SKIN[1])):
            canvas.fill(side(ellipse(33, 46, 10 + outline / 2)), paint)
            for finger in fingers:
                canvas.stroke(side(finger), 6 + outline, paint)


def light_bulb(canvas):
    for degrees in range(-190, 11, 40):
        canvas.stroke([polar(50, 45, radius, degrees) for radius in (35, 42)], 3.5, GOLD[1])
    glass = arc(50, 45, 27, 140, 400)
    canvas.fill(ellipse(50, 91, 7, 5), DARK)
    canvas.fill(glass + bezier(glass[-1], (62, 71), (62, 78)) + bezier((38, 78), (38, 71), glass[0]), GOLD)
    canvas.stroke(arc(50, 45, 20, 195, 250), 3.5, SHINE)
    canvas.stroke([(46, 76), (42, 52), (50, 57), (58, 52), (54, 76)], 2.2, "#d9820f")
    for top in (76, 84):
        canvas.fill(box(37, top, 63, top + 8, 3.5), STEEL)


def mailbox(canvas):
    ground(canvas, 22)
    canvas.fill(box(50, 64, 60, 93, 2), FUR)
    canvas.fill([(34, 24)] + arc(72, 44, 20, 270, 360) + [(92, 70), (34, 70)], BLUE)
    canvas.fill(arc(34, 44, 20, 180, 360) + [(54, 70), (14, 70)], "#8fd0ff")
    canvas.fill(arc(34, 44, 16, 180, 360) + [(50, 66), (18, 66)], "#1f4f8f")
    canvas.fill(turned(box(6, 42, 44, 66, 2.5), 25, 54, -10), (WHITE, "#dde6ee"))
    canvas.stroke(turned([(9, 45), (25, 57), (41, 45)], 25, 54, -10), 1.6, STEEL[1])
    canvas.fill(box(70, 9, 89, 22, 2), RED)
    canvas.stroke([(70, 10.5), (70, 50)], 3.5, RED[1])
    canvas.fill(ellipse(70, 50, 4), RED)


def duck_and_safe(canvas):
    for left in (44, 82):
        canvas.fill(box(left, 64, left + 8, 74, 2), DARK)
    canvas.fill(box(38, 10, 96, 70, 7), STEEL)
    canvas.fill(box(44, 16, 90, 64, 4), ("#8698ab", "#66788c"))
    for degrees in (0, 60, 120):
        canvas.stroke([polar(67, 40, radius, degrees) for radius in (-15, 15)], 3, STEEL[0])
    canvas.stroke(ellipse(67, 40, 10), 3.5, STEEL[0])
    canvas.fill(ellipse(67, 40, 4), GOLD)

    canvas.fill(bezier((3, 46), (2, 68), (12, 74), (26, 74)) + bezier((26, 74), (52, 74), (52, 50), (30, 48)) +
                bezier((30, 48), (14, 56), (3, 46)), GOLD)
    canvas.fill(rounded([(38, 33), (54, 37), (52, 42), (38, 44)], 4), ("#ff9a3d", "#f0741f"))
    canvas.fill(ellipse(29, 37, 14), ("#ffe27d", "#ffd45e"))
    canvas.fill(ellipse(34, 34, 2.2, 2.6), DARK)
    canvas.stroke(bezier((14, 60), (20, 70), (31, 62)), 2, "#e08f16")

    for left in (15, 33, 51, 69):
        canvas.fill(box(left, 80, left + 16, 97, 4), BLUE)
        canvas.fill(ellipse(left + 8, 88.5, 3), WHITE)


ILLUSTRATIONS = [gift, direct_messages, discussion, auto_delete, blocked_users, padlock_and_key, monkey,
                 monkey_covering_eyes, light_bulb, mailbox, duck_and_safe]
