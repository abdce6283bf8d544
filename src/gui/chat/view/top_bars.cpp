/*
 * Draws the pinned message's bar and a banner below it; either may be absent and then takes no
 * height. advance compares the public fields with what it saw last and moves m_place, the animated
 * position of the pin indicator. draw is const and shows m_place as it stands, so after a change
 * advance has to run before it, and again for each frame while it returns true.
 */
#include "gui/chat/view/top_bars.h"

#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"

#include <cmath>

namespace {

constexpr Duration slide_time = 160ms;
// With more pins than this the column becomes a window that scrolls over the segments.
constexpr int most_segments_shown = 4;

// For a font of 13.
constexpr int bar_padding = 6;
constexpr int banner_height = 36;
constexpr int indicator_left = 11;
constexpr int text_left = 20;
constexpr int thumbnail_gap = 10;
constexpr int icon_margin = 5;

int segment_gap() {
    return desktop_scaled(2);
}

Rect indicator_column(const ViewMetrics& metrics, Rect bar) {
    return {bar.x + metrics.scale(indicator_left), bar.y + 1, desktop_scaled(2), bar.height - 2};
}

void draw_bar_background(RastPort& port, const ViewMetrics& metrics, Rect bar) {
    draw_fill_rect(port, bar, Slot::top_bar_bg);
    draw_fill_rect(port, {bar.x, bar.bottom() - metrics.hairline, bar.width, metrics.hairline}, Slot::divider);
}

void draw_bar_line(RastPort& port, Point baseline, int width, std::string_view text, Slot ink, FontStyle style) {
    std::string line(text);
    // The bar has a single line for this text, so line breaks become spaces.
    std::replace(line.begin(), line.end(), '\n', ' ');
    const FontScope styled(port, style);
    draw_text(port, baseline, draw_text_ellipsized(port, line, width, cut_mark), ink);
}

} // namespace

int TopBars::pinned_height(const ViewMetrics& metrics) const {
    // Two lines of text with padding above and below: 2 * (13 + 6) = 38 for a font of 13.
    return pinned_bar ? 2 * (metrics.font_h + metrics.scale(bar_padding)) : 0;
}

int TopBars::height(const ViewMetrics& metrics) const {
    return pinned_height(metrics) + (top_banner.empty() ? 0 : metrics.scale(banner_height));
}

int TopBars::pinned_icon_width(const ViewMetrics& metrics) {
    return metrics.icon_size(Icon::close).width + metrics.scale(icon_margin);
}

double TopBars::segment_step(int column_height) const {
    // One gap more than the column holds makes all steps equal: a height of 36 with gaps of 2 and
    // four segments gives 38 / 4 = 9.5, of which 7.5 is the segment. count() is at least 1, so
    // this cannot divide by zero.
    return double(column_height + segment_gap()) / std::min(count(), most_segments_shown);
}

TopBars::IndicatorPlace TopBars::pin_segments(int column_height) const {
    const double step = segment_step(column_height);
    const double top = std::clamp(pinned_index, 0, count() - 1) * step;
    // Brings the current segment to the middle of the column, as far as the ends of the list
    // allow. With a column of 36, step 9.5 and index 5 of 10 pins, top is 47.5 and scroll is 47.5
    // - 14.25 = 33.25, within the limit of 6 * 9.5 = 57. Up to four pins the limit is 0.
    const double centred = top - (column_height + segment_gap() - step) / 2;
    return {top, std::clamp(centred, 0.0, std::max(count() - most_segments_shown, 0) * step)};
}

bool TopBars::advance(const ViewMetrics& metrics) {
    if (!pinned_bar) {
        stop();
        return false;
    }
    const Duration now = GetUpTime();
    const bool index_changed = std::exchange(m_shown_index, pinned_index) != pinned_index;
    // Another count can change the length of the segments, so the indicator jumps: the slide is
    // dated back and is already over. stop() brings this about by storing 0, which count() never
    // returns.
    if (std::exchange(m_shown_count, count()) != count()) {
        m_slide_start = now - slide_time;
    } else if (index_changed) {
        // Starts from where the indicator is now, so that a change in the middle of a slide causes
        // no leap.
        m_slide_from = m_place;
        m_slide_start = now;
    }
    const IndicatorPlace target = pin_segments(indicator_column(metrics, {0, 0, 0, pinned_height(metrics)}).height);
    const double progress = std::min(1.0, 1.0 * (now - m_slide_start) / slide_time);
    m_place = {std::lerp(m_slide_from.segment_top, target.segment_top, progress),
               std::lerp(m_slide_from.scroll, target.scroll, progress)};
    return progress < 1;
}

void TopBars::draw(RastPort& port, const ViewMetrics& metrics, Rect area) const {
    const int divider = area.y + pinned_height(metrics);
    if (pinned_bar)
        draw_pinned_bar(port, metrics, Rect::from_edges(area.x, area.y, area.right(), divider));
    if (!top_banner.empty())
        draw_banner(port, metrics, Rect::from_edges(area.x, divider, area.right(), area.y + height(metrics)));
}

void TopBars::draw_pinned_bar(RastPort& port, const ViewMetrics& metrics, Rect bar) const {
    draw_bar_background(port, metrics, bar);
    draw_pin_indicator(port, indicator_column(metrics, bar));
    const int icon_x = bar.right() - pinned_icon_width(metrics);
    const Icon icon = pinned_multi ? Icon::pinned_list : Icon::close;
    icon_draw(port, icon, {icon_x, bar.center().y - metrics.icon_size(icon).height / 2}, metrics.font_h,
              Slot::secondary);

    Point at{bar.x + metrics.scale(text_left), bar.y + metrics.scale(bar_padding)};
    const Rect thumbnail = Rect::at(at, {2 * metrics.font_h, 2 * metrics.font_h});
    const int after_thumbnail = thumbnail.right() + metrics.scale(thumbnail_gap);
    // The text moves right only if the thumbnail was drawn, so a missing picture leaves no hole.
    if (pinned_id != 0 && after_thumbnail < icon_x && img_draw_photo(port, thumbnail, metrics.small_radius, pinned_id))
        at.x = after_thumbnail;
    const int width = icon_x - metrics.scale(icon_margin) - at.x;
    at.y += metrics.font_base;
    draw_bar_line(port, at, width, pinned_title, Slot::link, FSF_BOLD);
    draw_bar_line(port, at + Point{0, metrics.font_h}, width, pinned_text, Slot::text, FS_NORMAL);
}

void TopBars::draw_pin_indicator(RastPort& port, Rect column) const {
    constexpr int unfaded = 256;
    const double step = segment_step(column.height);
    const double length = step - segment_gap();
    const double hidden_below = std::max(count() - most_segments_shown, 0) * step - m_place.scroll;
    for (int row = 0; row < column.height; ++row) {
        const double y = row + 0.5 + m_place.scroll;
        const bool is_current = y >= m_place.segment_top && y < m_place.segment_top + length;
        // The current segment is exempt, since during a slide it may lie across a gap.
        if (!is_current && std::fmod(y, step) >= length)
            continue;
        // An end fades where more segments lie beyond it.
        const double from_end =
            std::min(m_place.scroll >= 1 ? row + 1 : length, hidden_below >= 1 ? column.height - row : length);
        // The fade runs over one segment's length: with 7.5 the outermost row gets 256 / 7.5 = 34
        // of 256, and the eighth has the full colour.
        const int strength = static_cast<int>(unfaded * std::min(1.0, from_end / length));
        const Rgb color = draw_color(is_current ? Slot::accent_in : Slot::top_bar_segment);
        draw_fill_rect(port, {column.x, column.y + row, column.width, 1},
                       Ink(paint_lerp_color(draw_color(Slot::top_bar_bg), color, strength, unfaded)));
    }
}

void TopBars::draw_banner(RastPort& port, const ViewMetrics& metrics, Rect banner) const {
    draw_bar_background(port, metrics, banner);
    const int mark_x = banner.right() - banner_mark_width(metrics);
    const int middle = banner.center().y;
    icon_draw_centered(port, Icon::banner_close, {(mark_x + banner.right()) / 2, middle}, metrics.font_h, Slot::link);

    const int icon_width = metrics.icon_size(Icon::translate).width + 2 * metrics.scale(icon_margin);
    const std::string_view text = metrics.shortened(top_banner, mark_x - banner.x - icon_width, FSF_BOLD);
    const int width = metrics.bold_width(text);
    // Icon and text are centred together, but the text has to end before the close mark. In a
    // banner of 300 with the mark at 254 and an icon width of 20, a text of 230 starts at 24
    // instead of 45.
    const int x = std::min(banner.x + (banner.width + icon_width - width) / 2, mark_x - width);
    icon_draw_centered(port, Icon::translate, {x - icon_width / 2, middle}, metrics.font_h, Slot::link);
    draw_bar_line(port, {x, centered_baseline(port, banner)}, width, text, Slot::link, FSF_BOLD);
}
