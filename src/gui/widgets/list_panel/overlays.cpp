/*
 * Paints the flash of a row and the toast over a list. Neither keeps any state: the caller passes
 * the time since the flash began, and a toast's text is wrapped anew at each drawing.
 */
#include "gui/widgets/list_panel/overlays.h"

#include "gui/draw/scale.h"
#include "gui/draw/shapes.h"
#include "gui/widgets/list_panel/marked_text.h"

#include <algorithm>

namespace {

constexpr int full_glow = 1000;
constexpr int strongest_alpha = 102;
constexpr int most_toast_lines = 6;

/// After a pause the glow rises, stays and falls, each slope a cubic curve.
int glow_at(int milliseconds) {
    constexpr int risen = 1000;
    constexpr int falls = 1400;
    constexpr int slope = 600;
    // The distance from the time of full glow, from 0 to 1000. At 700 it is 500, whose cube takes
    // off 125 and leaves 875. The glow is 0 until 400 and again from 2000.
    const int distance = std::clamp(std::max(risen - milliseconds, milliseconds - falls), 0, slope) * full_glow / slope;
    return full_glow - distance * distance / full_glow * distance / full_glow;
}

} // namespace

void draw_list_flash(RastPort& port, Rect row, int milliseconds) {
    const int glow = glow_at(milliseconds);
    // Without true colour a frame stands in while the glow is at least half. With it the frame is
    // never reached, as that glow already gives an alpha of 51.
    if (const int alpha = glow * strongest_alpha / full_glow; alpha > 0 && port.is_true_color())
        draw_smooth_round_rect(port, row, 0, Ink(Slot::selection_bg).translucent(alpha));
    else if (glow >= full_glow / 2)
        draw_frame(port, row, Slot::selection_bg, FontScale{port.text_height()}(2));
}

void draw_list_toast(RastPort& port, Rect area, std::string_view text) {
    const int line = port.text_height();
    const FontScale scale{line};
    const int padding = scale(19);
    const int width = std::min(area.width - 2 * line, scale(480)) - 2 * padding;
    if (text.empty() || width < line)
        return;
    const MarkedText wrapped(text, *port.font, {.width = width, .most_bold_runs = 1, .most_lines = most_toast_lines});
    // The box shrinks to the widest wrapped line, so short notices stay small.
    const Rect box = centered_in(area, {wrapped.widest_line() + 2 * padding, line + wrapped.height() + scale(12)});
    draw_smooth_round_rect(port, box, scale(8), Slot::service_bg);
    wrapped.draw(port, box.origin() + Point{padding, line}, Slot::service_text);
}
