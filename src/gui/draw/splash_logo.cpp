/*
 * Shows the logo above a status line and a progress bar. Attribute changes don't draw at once:
 * they queue one call that redraws the text and the bar with the values of that moment. A full
 * draw paints the logo band as well.
 */
#include "gui/draw/splash_logo.h"

#include "gui/draw/logo.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int side_margin = 24;
constexpr int above_logo = 18;
constexpr int above_text = 14;
constexpr int above_bar = 8;
constexpr int bar_height = 4;
constexpr int below_bar = 18;
constexpr int text_columns = 28;

} // namespace

void SplashLogo::dispatch(mui::Request& request) {
    request.watched(MUIA_SplashLogo_Text, m_text, [this] { redraw_progress(); });
    request.watched(MUIA_SplashLogo_Percent, m_percent, [this] {
        m_percent = std::clamp(m_percent, 0, 100);
        redraw_progress();
    });
    // Setting it to true queues nothing; setting it to false queues a redraw that catches up with
    // the changes.
    request.watched(MUIA_SplashLogo_Held, m_held, [this] { redraw_progress(); });
    ThemedArea::dispatch(request);
}

/// Rows come by the hundred at start, each with a new count: what changes in one go is drawn once, in the next input
/// call.
void SplashLogo::redraw_progress() {
    // `m_held` is tested first: marking a redraw as pending without queuing it would block all
    // later ones.
    if (m_held || std::exchange(m_progress_pending, true))
        return;
    push([this] {
        m_progress_pending = false;
        // The view may have been held since the call was queued.
        if (!m_held)
            redraw(MADF_DRAWUPDATE);
    });
}

void SplashLogo::ask_min_max(mui::MinMax& size) {
    const int spacing = scaled(above_logo + above_text + above_bar + bar_height + below_bar);
    size.width.add_stretching(std::max(logo_size().width, text_columns * font().width("n")) + 2 * scaled(side_margin));
    size.height.add_fixed(logo_size().height + font().height() + spacing);
}

void SplashLogo::draw(mui::DrawKind kind) {
    const Rect area = box();
    const Rect band{area.x, area.y, area.width, scaled(above_logo) + logo_size().height};
    // An update leaves the logo alone, as only the part below it changes.
    if (kind == MADF_DRAWOBJECT)
        logo_draw_band(rast_port(), band, scaled(above_logo));
    draw_progress(rast_port(), Rect::from_edges(area.x, band.bottom(), area.right(), area.bottom()));
}

void SplashLogo::draw_progress(RastPort& port, Rect area) const {
    draw_fill_rect(port, area, Slot::panel_bg);
    const Rect column = area.inset(scaled(side_margin), 0);
    const Rect line{column.x, column.y + scaled(above_text), column.width, font().height()};
    draw_text_centered(port, line, draw_text_prefix(port, m_text, line.width), Slot::secondary);

    Rect bar{column.x, line.bottom() + scaled(above_bar), column.width, scaled(bar_height)};
    draw_smooth_round_rect(port, bar, bar.height / 2, Slot::field_bg);
    bar.width = bar.width * m_percent / 100;
    // A fill shorter than the bar is high is left out, as it has no room for round ends. A bar 200
    // wide and 4 high first shows at 2 percent.
    if (bar.width >= bar.height)
        draw_smooth_round_rect(port, bar, bar.height / 2, Slot::link);
}
