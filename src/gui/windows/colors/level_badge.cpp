/*
 * Measures and paints a small pill with a lock and a level text into a row. The text is chosen
 * first, because its width settles the pill's size and whether it fits at all. The pill is then
 * drawn as gradient pixels or, failing that, as a flat shape, and the icon and the text go on top.
 */
#include "gui/windows/colors/level_badge.h"

#include "base/format.h"
#include "core/catalog.h"
#include "core/palette.h"
#include "gui/draw/icons.h"
#include "gui/draw/paint.h"
#include "gui/draw/pixels.h"
#include "gui/draw/scale.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "texts/colors.h"

#include <string>

namespace {

constexpr Rgb gradient_left = 0x55A5FF;
constexpr Rgb gradient_middle = 0xA767FF; ///< At 60% of the width; also the flat pill's colour.
constexpr Rgb gradient_right = 0xDB5C9D;

// Works in thousandths of the width: with 101 columns, x = 60 gives 600 and so the middle colour,
// x = 100 gives 1000 and the right one. A width of 1 takes the left colour instead of dividing by
// zero.
Rgb gradient_at(int x, int width) {
    const int per_mille = width > 1 ? x * 1000 / (width - 1) : 0;
    if (per_mille < 600)
        return paint_lerp_color(gradient_left, gradient_middle, per_mille, 600);
    return paint_lerp_color(gradient_middle, gradient_right, per_mille - 600, 400);
}

/// The pill over the row's background, anti-aliased, in a gradient from left to right.
ArgbImage gradient_pill(Size size, Rgb background) {
    ArgbImage pill(size.width, size.height);
    const Rect shape{0, 0, size.width, size.height};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            Argb& pixel = pill.at(x, y);
            // Corners outside the shape keep this colour, so the image is opaque and its edges
            // need nothing read back from the port.
            pixel = opaque(background);
            paint_mix(pixel, gradient_at(x, size.width),
                      paint_round_coverage({x, y}, shape, size.height / 2) * 255 / full_coverage);
        }
    }
    return pill;
}

} // namespace

int colorwin_level_badge(RastPort& port, int x, int right, Rect row, int32_t level) {
    const int h = port.text_height();
    const FontScale v{h};
    // Set before the measuring below, because bold text has its own widths.
    const FontScope bold(port, FSF_BOLD);
    const int icon = h;
    const auto width_of = [&](const std::string& text) {
        return v(8) + icon + draw_text_width(port, " ") + draw_text_width(port, text) + v(8);
    };
    std::string text = cat_format(Text::level_n, level);
    if (x + width_of(text) + v(8) > right)
        text = format_text("%ld", level);
    const int width = width_of(text);
    if (x + width + v(8) >= right)
        return x;
    const Size size{width, h + 2 * v(2)};
    const Point at{x, row.y + (row.height - size.height) / 2};
    // The tests run in this order so that the gradient is computed only for a port that can show
    // it.
    const bool drawn = port.is_true_color() && img_can_draw(port)
                       && img_draw_pixels(port, gradient_pill(size, draw_color(Slot::panel_bg)), at);
    if (!drawn)
        draw_smooth_round_rect(port, Rect::at(at, size), size.height / 2, Ink(gradient_middle));
    const Ink white(rgb_white);
    icon_draw(port, Icon::level_lock, {x + v(8), at.y + (size.height - icon) / 2}, icon, white);
    draw_text(port, {x + v(8) + icon + draw_text_width(port, " "), centered_baseline(port, Rect::at(at, size))}, text,
              white);
    return x + width;
}
