/*
 * Copies a keyboard's buttons into one flat list cut into rows, gives each a box within the
 * contents, and draws, scrolls and hit-tests them through button_box(), which applies the scroll
 * offset. A new keyboard resets the hold, the last press and the scroll. Boxes are valid only
 * after lay_out(), which runs on show() and, while shown, for a new keyboard. A click is a press
 * and a release over the same button; it stores the index first and then raises the click counter.
 */
#include "gui/widgets/button_grid.h"

#include "gui/draw/shapes.h"
#include "gui/draw/text.h"

#include <algorithm>

namespace {

// Buttons after the first 64 are dropped.
constexpr size_t most_buttons = 64;
constexpr int32_t no_button = -1;
/// Positions add up in parts of a pixel, so that a row ends where it should.
constexpr int fine = 256;
constexpr int inner_radius = 2;
constexpr std::string_view ellipsis = "...";

// Sizes for a font of 13.
struct Spacing {
    int gap;
    int padding;
    int row_height;
};
constexpr Spacing normal_spacing{10, 10, 38};
constexpr Spacing compact_spacing{4, 3, 25};
constexpr int margin = 6;
// A strip on the right that buttons with room enough leave free; the scroll indicator is drawn in
// it.
constexpr int right_reserve = 14;
constexpr int greatest_height = 188;

} // namespace

ButtonGrid::ButtonGrid() {
    paint_own_background();
    listen(IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS);
}

void ButtonGrid::dispatch(mui::Request& request) {
    request.setter(MUIA_ButtonGrid_Buttons, [this](const KeyboardBlock* keyboard) { set_keyboard(keyboard); });
    request.getter(MUIA_ButtonGrid_Pressed, [this] { return m_pressed; });
    request.field(MUIA_ButtonGrid_Clicked, m_clicks);
    ThemedArea::dispatch(request);
}

void ButtonGrid::set_keyboard(const KeyboardBlock* keyboard) {
    // Taken before the rows are cleared, since the comparison below decides between a redraw and a
    // new layout of the window.
    const int old_height = is_shown() ? ButtonGrid_Height() : 0;
    m_buttons.clear();
    m_rows.clear();
    m_held = no_button;
    // The click counter is not reset with the rest, so it keeps rising across keyboards.
    m_pressed = no_button;
    m_scroll = 0;
    m_fits_rows = keyboard && keyboard->flags.has(KeyboardFlag::resize);
    for (size_t index = 0; keyboard && index < std::min(keyboard->buttons.size(), most_buttons); ++index) {
        // Only neighbours are compared, so row numbers 0, 0, 2 give one row of two buttons and one
        // of a single button, with no empty row between. Every row thus holds at least one button.
        if (index == 0 || keyboard->buttons[index].row != keyboard->buttons[index - 1].row)
            m_rows.push_back({.first = index});
        ++m_rows.back().count;
        m_buttons.push_back({keyboard->buttons[index].label});
    }

    if (!is_shown())
        return;
    lay_out();
    if (ButtonGrid_Height() == old_height)
        redraw();
    else
        relayout();
}

int ButtonGrid::rows_height(int row_height, int gap) const {
    // Gaps lie only between rows, hence one less: three rows of 38 with gap 10 and margin 6 need
    // 12 + 3 * 48 - 10 = 146.
    return 2 * scaled(margin) + static_cast<int>(m_rows.size()) * (row_height + gap) - gap;
}

int ButtonGrid::ButtonGrid_Height() const {
    if (m_buttons.empty())
        return 0;
    const int needed = rows_height(scaled(normal_spacing.row_height), scaled(normal_spacing.gap));
    // With the resize flag, three rows at font size 13 take 146, while four would need 194 and are
    // cut to 188. Without it the height is 188 even for one row.
    return m_fits_rows ? std::min(needed, scaled(greatest_height)) : scaled(greatest_height);
}

void ButtonGrid::ask_min_max(mui::MinMax& size) {
    const int preferred = ButtonGrid_Height();
    size.width.add(20, 100, MUI_MAXMAX);
    // The minimum is one row, but never above the preferred height, which is 0 without buttons.
    size.height.add(std::min(2 * scaled(margin) + scaled(normal_spacing.row_height), preferred), preferred, preferred);
}

void ButtonGrid::show() {
    lay_out();
}

void ButtonGrid::hide() {
    // Ends the hold, so that a release after the object is shown again clicks nothing.
    m_held = no_button;
}

int ButtonGrid::label_width(const Button& button) const {
    // Measured in bold because draw() writes the labels in bold.
    return std::max(draw_text_width(measuring_port(font(), FSF_BOLD), button.label), 1);
}

int ButtonGrid::labels_width(Row row) const {
    int width = 0;
    for (const Button& button : std::span(m_buttons).subspan(row.first, row.count))
        width += label_width(button);
    return width;
}

bool ButtonGrid::needs_compact_spacing() const {
    return std::ranges::any_of(m_rows, [this](Row row) {
        const int count = static_cast<int>(row.count);
        // Each button costs one gap and two paddings, and in normal spacing a padding is as wide
        // as a gap, hence three gaps.
        const int room = inner_box().width - scaled(right_reserve) - 3 * scaled(normal_spacing.gap) * count;
        // One crowded row of four or more buttons turns the whole grid compact.
        return count > 3 && labels_width(row) > room;
    });
}

void ButtonGrid::lay_out() {
    m_content_height = 0;
    if (m_rows.empty())
        return;
    const Spacing spacing = needs_compact_spacing() ? compact_spacing : normal_spacing;
    const int gap = scaled(spacing.gap);
    m_padding = scaled(spacing.padding);
    // Without the resize flag the contents fill at least the visible height, so few rows are
    // stretched.
    m_content_height = std::max(rows_height(scaled(spacing.row_height), gap), m_fits_rows ? 0 : inner_box().height);
    // Needs the new content height: shorter contents must not stay scrolled past their end.
    m_scroll = std::min(m_scroll, scroll_range());

    // The distance from row to row in 1/256 pixel. Three rows in 188 pixels with gap 10 give (188
    // - 12 + 10) / 3 = 62, so rows 52 high start at 6, 68 and 130 and end at 182, one margin above
    // the bottom.
    const int pitch = (m_content_height - 2 * scaled(margin) + gap) * fine / static_cast<int>(m_rows.size());
    // Half a pixel to start with makes the truncating division round to the nearest.
    int top = fine / 2;
    for (const Row row : m_rows) {
        lay_out_row(row, scaled(margin) + top / fine, (pitch + fine / 2) / fine - gap, gap);
        top += pitch;
    }
}

void ButtonGrid::lay_out_row(Row row, int top, int height, int gap) {
    const int count = static_cast<int>(row.count);
    const int room = inner_box().width - scaled(right_reserve) - count * gap;
    // Labels that fill the room to the pixel keep their own widths; otherwise all buttons in the
    // row are equally wide.
    const bool fits_exactly = labels_width(row) == room - 2 * m_padding * count;
    // In a width of 314 with gap 10, two buttons share 314 - 14 - 20 = 280, so they span 10 to 150
    // and 160 to 300. The lower bound keeps room for both paddings when the area is very narrow.
    const int even_width = std::max(room * fine / count, 2 * m_padding * fine);
    int left = gap * fine;
    for (Button& button : std::span(m_buttons).subspan(row.first, row.count)) {
        const int right = left + (fits_exactly ? (label_width(button) + 2 * m_padding) * fine : even_width);
        button.box = Rect::from_edges(left / fine, top, right / fine, top + height);
        left = right + gap * fine;
    }
}

int ButtonGrid::scroll_range() const {
    return std::max(m_content_height - inner_box().height, 0);
}

Rect ButtonGrid::button_box(size_t index) const {
    return m_buttons[index].box.translated(inner_box().origin() - Point{0, m_scroll});
}

int32_t ButtonGrid::ButtonGrid_HitTest(Point point) const {
    // The visible area is tested too, because the box of a scrolled button can reach beyond it.
    for (size_t index = 0; inner_box().contains(point) && index < m_buttons.size(); ++index) {
        if (button_box(index).contains(point))
            return static_cast<int32_t>(index);
    }
    return no_button;
}

void ButtonGrid::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    draw_fill_rect(port, box(), Slot::panel_bg);
    const ClipScope clipped(port, inner_box());
    const FontScope bold(port, FSF_BOLD);
    for (const Row row : m_rows) {
        for (size_t index = row.first; index < row.first + row.count; ++index)
            draw_button(port, row, index);
    }
    if (scroll_range() > 0)
        draw_scroll_indicator(port);
}

void ButtonGrid::draw_button(RastPort& port, Row row, size_t index) const {
    const Rect area = button_box(index);
    if (!area.intersects(inner_box()))
        return;
    // A font height of 13 gives a radius of 7.
    const int outer_radius = std::clamp(font().height() / 2 + 1, 4, 14);
    const auto radius = [outer_radius](bool is_outer) { return is_outer ? outer_radius : inner_radius; };
    // Only the four corners of the whole grid get the large radius, so top and bottom mean the
    // first and last row.
    const bool top = row.first == 0;
    const bool bottom = row.first + row.count == m_buttons.size();
    const bool left = index == row.first;
    const bool right = index + 1 == row.first + row.count;
    draw_fill_round_rect(port, area,
                         {radius(top && left), radius(top && right), radius(bottom && left), radius(bottom && right)},
                         static_cast<int32_t>(index) == m_held ? Slot::divider : Slot::field_bg);

    // A narrow button gives up its padding so that at least the ellipsis fits, as far as the
    // button is wide enough.
    const int room = std::max(area.width - 2 * m_padding, std::min(area.width, draw_text_width(port, ellipsis)));
    draw_text_centered(port, area, draw_text_ellipsized(port, m_buttons[index].label, room, ellipsis), Slot::text);
}

void ButtonGrid::draw_scroll_indicator(RastPort& port) const {
    const Rect area = inner_box();
    const int width = std::max(scaled(right_reserve) - 2 * scaled(5), 2);
    // The thumb shows the visible share: 188 of 376 pixels gives a length of 94.
    const int length = std::max(area.height * area.height / m_content_height, scaled(20));
    // draw() calls this only when the scroll range is above 0, which keeps the division valid.
    const int top = area.y + (area.height - length) * m_scroll / scroll_range();
    draw_smooth_round_rect(port, {area.right() - scaled(5) - width, top, width, length}, width / 2, Slot::scroll_thumb);
}

mui::EventResult ButtonGrid::handle_event(const IntuiMessage& message) {
    // Comes before the test of the mouse position, so that a release outside the grid still ends
    // the hold.
    if (message.is_button(SELECTUP) && m_held != no_button) {
        release_button(message.mouse);
        return mui::EventResult::eat;
    }
    if (m_buttons.empty() || !inner_box().contains(message.mouse))
        return mui::EventResult::pass;

    if (message.wheel() != 0) {
        const int scroll = std::clamp(m_scroll + message.wheel() * 3 * font().height(), 0, scroll_range());
        // At either end nothing moves and nothing is redrawn, but the wheel event is still eaten.
        if (std::exchange(m_scroll, scroll) != scroll)
            redraw();
        return mui::EventResult::eat;
    }
    if (!message.is_button(SELECTDOWN))
        return mui::EventResult::pass;
    // A press between buttons holds nothing, yet is eaten.
    m_held = ButtonGrid_HitTest(message.mouse);
    redraw();
    return mui::EventResult::eat;
}

void ButtonGrid::release_button(Point mouse) {
    const int32_t held = std::exchange(m_held, no_button);
    redraw();
    if (ButtonGrid_HitTest(mouse) != held)
        return;
    // Set before the counter, so that whoever is notified of the click reads the new index. The
    // counter also changes when the same button is clicked twice.
    m_pressed = held;
    set(MUIA_ButtonGrid_Clicked, m_clicks + 1);
}
