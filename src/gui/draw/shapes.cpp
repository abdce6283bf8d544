/*
 * Draws filled shapes in two ways: as plain rectangles with separate corners, or by blending a
 * mask of the whole shape. `draw_smooth_shape` chooses between them: filled shapes on whole pixels
 * take the first way, and rings, sectors and boxes on half pixels need a mask. Masks hold coverage
 * without colour and stay in one shared cache, from which the corners of plain fills come too. On
 * a palette screen nothing is blended, and corners are cut row by row.
 */
#include "gui/draw/shapes.h"

#include "gui/draw/lru_cache.h"
#include "gui/draw/scale.h"
#include "gui/draw/smooth_mask.h"

#include <cmath>

namespace {

// This and `largest_mask` are lengths for an unscaled desktop and go through `desktop_scaled`
// before use.
constexpr int largest_corner = 32;
constexpr int largest_mask = 160;
constexpr size_t cached_masks = 48;
constexpr size_t longest_pill_text = 7;

// Masks have no colour, so one serves a shape in every ink.
LruCache<SmoothShape, CoverageMask> mask_cache{cached_masks};

// Of the position only the odd half pixel matters to a mask, so boxes at x 7 and x 41 both become
// x 1 and share one. The caller places the mask itself.
const CoverageMask& mask_of(SmoothShape shape) {
    shape.box.x &= 1;
    shape.box.y &= 1;
    return mask_cache.get(shape, [&] { return render_smooth_mask(shape); });
}

Rect in_half_pixels(Rect area) {
    return {2 * area.x, 2 * area.y, 2 * area.width, 2 * area.height};
}

int half_shorter_side(Rect area) {
    return std::min(area.width, area.height) / 2;
}

// The opaque path fills with the port's current colour, so the caller must have set `ink` before.
// Blending goes row by row, so that one row of full coverage serves any height.
void fill_or_blend(RastPort& port, Rect area, Ink ink) {
    if (area.empty())
        return;
    if (ink.alpha() == 255)
        return RectFill(port, area);
    const std::vector<uint8_t> solid_row(area.width, 255);
    for (int y = area.y; y < area.bottom(); ++y)
        BlendMask(port, {area.x, y, area.width, 1}, solid_row, ink.rgb(), ink.alpha());
}

/// How much a quarter circle without anti-aliasing cuts off the row that lies `row` pixels from the edge.
int corner_inset(int radius, int row) {
    // Measured in half pixels at the middle of the row. For radius 4, row 0 has rise 7 and run 3
    // (the root of 64 - 49, cut off), so the inset is 4 - 2 = 2; rows 1 to 3 give 1, 0 and 0.
    const int rise = 2 * (radius - row) - 1;
    const auto run = static_cast<int>(std::sqrt(4 * radius * radius - rise * rise));
    return std::max(0, radius - (run + 1) / 2);
}

/// Draws the quarter of a disc that falls into `square`; `quadrant` is (0, 0) for the top left up to (1, 1).
void draw_corner(RastPort& port, Rect square, Point quadrant, Ink ink) {
    const int radius = square.width;
    if (radius == 0)
        return;
    if (port.is_true_color()) {
        // One mask of a whole disc, two radii wide, serves all four corners. For radius 8 it is 16
        // pixels wide, and the lower right quarter starts at 8 * 16 + 8 = 136; the disc's width is
        // passed along to step from row to row.
        const CoverageMask& disc = mask_of({.box = {0, 0, 4 * radius, 4 * radius}, .radius = 2 * radius});
        const auto quarter = std::span(disc.coverage).subspan(quadrant.y * radius * disc.width + quadrant.x * radius);
        return BlendMask(port, square, quarter, ink.rgb(), ink.alpha(), disc.width);
    }
    for (int row = 0; row < radius; ++row) {
        // The lower quadrants count their rows from the bottom edge.
        const int inset = corner_inset(radius, quadrant.y == 0 ? row : radius - 1 - row);
        RectFill(port, {square.x + (quadrant.x == 0 ? inset : 0), square.y + row, radius - inset, 1});
    }
}

enum class Edge { top, bottom };

/// Draws the strip of a rounded rectangle that holds the two corners of one edge, and returns its height.
int draw_corner_strip(RastPort& port, Rect area, Edge edge, int left_radius, int right_radius, Ink ink) {
    // The strip is as high as the larger corner, and the smaller one is filled up to that height.
    // With radii 8 and 3, five rows are added on the side of the 3.
    const int height = std::max(left_radius, right_radius);
    // Rows are counted from the edge inwards, so the same calls below serve the top and, mirrored,
    // the bottom.
    const auto piece = [&](int x, int width, int from_edge, int rows) {
        return Rect{x, edge == Edge::top ? area.y + from_edge : area.bottom() - from_edge - rows, width, rows};
    };
    const int right_x = area.right() - right_radius;
    const int half = edge == Edge::top ? 0 : 1;

    draw_corner(port, piece(area.x, left_radius, 0, left_radius), {0, half}, ink);
    draw_corner(port, piece(right_x, right_radius, 0, right_radius), {1, half}, ink);
    fill_or_blend(port, piece(area.x, left_radius, left_radius, height - left_radius), ink);
    fill_or_blend(port, piece(right_x, right_radius, right_radius, height - right_radius), ink);
    fill_or_blend(port, piece(area.x + left_radius, area.width - left_radius - right_radius, 0, height), ink);
    return height;
}

/// Only the corners go through masks, so a shape of any size costs little more than a plain fill.
void fill_rounded(RastPort& port, Rect area, Corners radii, int largest_radius, Ink ink) {
    // Set before the clip test, so that the port has this colour even when nothing is drawn.
    draw_set_color(port, ink);
    if (!area.intersects(port.clip_bounds()))
        return;
    // With each radius at most half the shorter side, the two strips can't overlap, which would
    // blend a translucent ink twice. An area 9 high allows radius 4 and keeps at least one row
    // between them.
    const auto limited = [&](int radius) {
        return std::clamp(radius, 0, std::min(largest_radius, half_shorter_side(area)));
    };
    const int top = draw_corner_strip(port, area, Edge::top, limited(radii.top_left), limited(radii.top_right), ink);
    const int bottom =
        draw_corner_strip(port, area, Edge::bottom, limited(radii.bottom_left), limited(radii.bottom_right), ink);
    fill_or_blend(port, {area.x, area.y + top, area.width, area.height - top - bottom}, ink);
}

bool can_use_mask(const RastPort& port, Size size) {
    return port.is_true_color() && std::max(size.width, size.height) <= desktop_scaled(largest_mask);
}

struct Stroke {
    Point from;
    Point to;

    double distance_to(double x, double y) const {
        const Point way = to - from;
        // At least 1, so that a stroke without length doesn't divide by zero.
        const double length_squared = std::max(1, way.x * way.x + way.y * way.y);
        // Held between 0 and 1, so that beyond an end the distance is that to the end point, which
        // rounds the stroke off.
        const double along = std::clamp(((x - from.x) * way.x + (y - from.y) * way.y) / length_squared, 0.0, 1.0);
        return std::hypot(from.x + along * way.x - x, from.y + along * way.y - y);
    }
};

void draw_smooth_strokes(RastPort& port, std::span<const Stroke> strokes, Rect extent, Ink ink) {
    const double half_width = 0.8 * desktop_scaled(100) / 100;
    // The strokes spread to both sides of their centre lines and would be cut off at the edge of
    // `extent`.
    const Rect area = extent.inset(-desktop_scaled(2));
    const CoverageMask mask = CoverageMask::generate(area.size(), [&](int x, int y) {
        double distance = area.width;
        for (const Stroke& stroke : strokes)
            distance = std::min(distance, stroke.distance_to(area.x + x - 0.5, area.y + y));
        // Coverage falls from full to none over one pixel. With a half width of 0.8, a distance of
        // 0.8 gives 127, and from 1.3 on nothing is drawn.
        return static_cast<int>(255 * std::clamp(half_width + 0.5 - distance, 0.0, 1.0));
    });
    BlendMask(port, area, mask.coverage, ink.rgb());
}

/// The pixels that a text really covers, relative to where it starts on its baseline.
Rect ink_box(const RastPort& port, std::string_view text) {
    Rect box;
    Point pen;
    for (const char character : text) {
        const Glyph& glyph = port.font->glyph(character, port.style);
        box = box.united(glyph.ink.translated(pen));
        pen.x += glyph.advance;
    }
    return box;
}

void draw_pill(RastPort& port, Rect half_pixel_box, Ink ink) {
    draw_smooth_shape(port, {.box = half_pixel_box, .radius = half_shorter_side(half_pixel_box)}, ink);
}

} // namespace

void draw_fill_rect(RastPort& port, Rect area, Ink ink) {
    draw_set_color(port, ink);
    RectFill(port, area);
}

void draw_frame(RastPort& port, Rect area, Ink ink, int thickness) {
    // Taking out the inner rectangle leaves just the border, so what lies inside the frame is not
    // painted over.
    Region frame(area);
    frame.remove(area.inset(thickness));
    for (const Rect side : frame.rects())
        draw_fill_rect(port, side, ink);
}

void draw_fill_round_rect(RastPort& port, Rect area, Corners radii, Ink ink) {
    // Only the colour and the pen are passed on, not the ink's alpha.
    fill_rounded(port, area, radii, desktop_scaled(largest_corner), {ink.rgb(), ink.pen});
}

void draw_smooth_round_rect(RastPort& port, Rect area, int radius, Ink ink) {
    draw_smooth_shape(port, {.box = in_half_pixels(area), .radius = 2 * radius}, ink);
}

void draw_smooth_shape(RastPort& port, SmoothShape shape, Ink ink) {
    if (shape.box.empty() || (ink.alpha() < 255 && !port.is_true_color()))
        return;
    const Rect& box = shape.box;
    // Limited before the test for whole pixels, since the limit can be odd: a box 30 half pixels a
    // side allows at most 15, which needs a mask. It also lets all radii above the limit share one
    // mask.
    shape.radius = std::clamp(shape.radius, 0, half_shorter_side(box));
    const bool filled = shape.thickness <= 0 && !shape.angle;
    const bool on_whole_pixels = (box.x | box.y | box.width | box.height | shape.radius) % 2 == 0;

    const Rect touched = pixels_under(box);
    if (!(filled && on_whole_pixels) && can_use_mask(port, touched.size())) {
        draw_set_color(port, ink);
        // The mask is made for `touched`, so both must come from the same box.
        BlendMask(port, touched, mask_of(shape).coverage, ink.rgb(), ink.alpha());
    } else if (filled) {
        // Without a mask, a filled shape moves to whole pixels. Both sides round down to keep its
        // width: from 3 to 23 half pixels becomes 1 to 11, where `touched` would reach 12. A ring
        // or sector draws nothing here.
        const Rect area = Rect::from_edges(touched.x, touched.y, box.right() >> 1, box.bottom() >> 1);
        fill_rounded(port, area, shape.radius / 2, shape.radius / 2, ink);
    }
}

bool draw_progress_ring(RastPort& port, Point at, int size, int thickness, int degrees, Ink ink) {
    // Asked beforehand, because `draw_smooth_shape` doesn't report that it drew nothing.
    if (!can_use_mask(port, {size, size}))
        return false;
    // Degrees outside 0 to 359 give no angle and thus a full ring; 90 becomes 1440.
    const std::optional<int> angle = degrees >= 0 && degrees < 360 ? std::optional(16 * degrees) : std::nullopt;
    draw_smooth_shape(port, {in_half_pixels(Rect::at(at, {size, size})), size, 2 * thickness, angle}, ink);
    return true;
}

void draw_tick(RastPort& port, Point at, int size, TickStrokes strokes, Ink ink) {
    const Point tip{at.x + size / 3, at.y};
    // The long stroke comes first, so that `first(1)` picks it. For size 12 at (0, 20) it runs
    // from (4, 20) to (12, 8), and the short one from (0, 14) to (4, 20).
    const Stroke both[] = {{tip, {at.x + size, at.y - size}}, {{at.x, at.y - size / 2}, tip}};
    const auto drawn = std::span(both).first(strokes == TickStrokes::both ? 2 : 1);

    draw_set_color(port, ink);
    if (port.is_true_color())
        return draw_smooth_strokes(port, drawn, Rect::from_corners(at.x, at.y - size, at.x + size, at.y), ink);
    for (const Stroke& stroke : drawn) {
        // Repeating the line one pixel further right each time makes it thicker.
        for (int shift = 0; shift < desktop_scaled(2); ++shift) {
            Move(port, stroke.from.x + shift, stroke.from.y);
            Draw(port, stroke.to.x + shift, stroke.to.y);
        }
    }
}

void draw_text_pill(RastPort& port, Rect area, std::string_view text, Ink fill, Ink text_ink,
                    std::optional<PillRing> ring) {
    const Rect letters = port.font && text.size() <= longest_pill_text ? ink_box(port, text) : Rect{};
    const Point spare{area.width - letters.width, area.height - letters.height};

    // Where the spare room is odd, the pill gives way by half a pixel: text must stay on whole ones.
    Rect pill = in_half_pixels(area);
    // For an area 20 wide and letters 7 wide, 13 are spare and the text starts at 6, so its middle
    // is at 9.5. Half a pixel to the left, the pill's middle is there too.
    if (!letters.empty())
        pill = pill.translated({-(spare.x % 2), -(spare.y % 2)});
    // The ring is a larger pill under the real one, so it must be drawn first.
    if (ring && ring->width > 0)
        draw_pill(port, pill.inset(-2 * ring->width), ring->ink);
    draw_pill(port, pill, fill);
    if (letters.empty())
        return;

    SetDrMd(port, JAM1);
    draw_set_color(port, text_ink);
    // The ink box is relative to the start of the baseline, so its offset is taken off to bring
    // the ink itself to the middle.
    Move(port, area.x + spare.x / 2 - letters.x, area.y + spare.y / 2 - letters.y);
    DrawText(port, text);
}

void draw_free_shape_cache() {
    mask_cache.clear();
}

std::vector<SmoothShape> draw_kept_shapes() {
    return mask_cache.keys();
}

// Only the lookup matters: it leaves each mask in the cache. The shapes from `draw_kept_shapes`
// can be passed as they are, as their boxes are already reduced.
void draw_shapes_ahead(std::span<const SmoothShape> shapes) {
    for (const SmoothShape& shape : shapes)
        mask_of(shape);
}
