/*
 * Measures, places, scrolls and paints one window of a popup menu. `lay_out` stacks the entries
 * into rows and fixes the size, then `place` opens or moves the window and draws it. Drawing and
 * hit testing both take their positions from `row_box`, so they agree on where a row is. Scrolling
 * goes by whole rows: `m_first` is the row at the top, and a row that does not fit entirely is
 * neither drawn nor hit.
 */
#include "gui/widgets/popups/menu_level.h"

#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/widgets/popups/menu_row.h"
#include "platform/desktop/screen.h"

#include <algorithm>

namespace {

constexpr size_t most_entries = 64;
constexpr int rows_per_notch = 3;

// Sizes for a font of 13.
constexpr int least_menu_width = 160;
constexpr int highest_avatar_list = 400;
constexpr int mark_column_width = 24;
constexpr int side_button_size = 20;
constexpr int shortest_thumb = 16;

} // namespace

// The order matters: the width includes `scroll_bar_room`, which depends on `scrolls`, and that
// compares the content height from `stack_rows` with `m_visible_height`. The scroll position and
// the highlight survive a new layout as far as they still fit it.
void MenuLevel::lay_out(PopupMenuItems entries, int least_width) {
    stack_rows(entries.first(std::min(entries.size(), most_entries)));
    m_visible_height = visible_height();
    m_size = {std::max({m_scale(least_menu_width), least_width, rows_width() + scroll_bar_room()}),
              m_visible_height + 2 * pad()};
    m_first = std::min(m_first, last_first_row());
    if (!enabled_entry(m_highlight))
        m_highlight = no_entry;
}

void MenuLevel::stack_rows(PopupMenuItems entries) {
    m_rows.clear();
    m_content_height = 0;
    for (const PopupMenuItem& item : entries) {
        const bool is_shown = !item.has(PMF_HIDDEN) && item.has(PMF_PANEL) == (m_role == Role::panel);
        if (is_shown && item.has(PMF_SEPARATOR) && m_content_height > 0)
            m_content_height += separator_gap();
        // An entry that is not shown still gets a row, of height 0, so that indexes match the
        // caller's list. At a font of 13 a plain row is 31 high, so a second one with a separator
        // has its top at 31 + 9 = 40.
        m_rows.push_back({item, m_content_height, is_shown ? menu_row_height(item, m_context.font()) : 0});
        m_content_height += m_rows.back().height;
    }
}

/// The height of as many whole rows as may be shown at once.
int MenuLevel::visible_height() const {
    int limit = screen().height();
    if (std::ranges::any_of(m_rows, [](const Row& row) { return row.height > 0 && menu_row_has_avatar(row.item); }))
        limit = std::min(limit, m_scale(highest_avatar_list));
    int height = 0;
    // Tops never decrease, so the last row that passes sets the height. At a font of 13, avatar
    // rows are 40 high and a limit of 400 leaves 388 between the pads: nine rows fit, and the
    // result is 360.
    for (const Row& row : m_rows) {
        if (row.top + row.height <= limit - 2 * pad())
            height = row.top + row.height;
    }
    return height;
}

int MenuLevel::rows_width() const {
    int widest = 0;
    bool has_marks = false;
    for (const Row& row : m_rows) {
        if (row.height == 0)
            continue;
        widest = std::max(widest, menu_row_width(row.item, m_context.font()));
        has_marks |= menu_row_has_arrow(row.item) || row.item.has(PMF_CHECKABLE);
    }
    return widest + (has_marks ? m_scale(mark_column_width) : 0);
}

/// The row that is at the top when the last one is at the bottom.
int MenuLevel::last_first_row() const {
    // With twelve rows of 40 and 360 in sight, row 3 is the first for which 480 - 120 <= 360, so
    // scrolling ends there.
    for (int index = 0; scrolls() && index < count(); ++index) {
        if (m_rows[index].height > 0 && m_content_height - m_rows[index].top <= m_visible_height)
            return index;
    }
    return 0;
}

void MenuLevel::place(Point at) {
    const Rect wanted = moved_into_screen(Rect::at(at, m_size));
    if (!m_window)
        m_window = m_role == Role::main ? m_context.open_window(wanted) : m_context.open_overlay(wanted);
    else if (wanted != box())
        m_window->ChangeWindowBox(wanted);
    draw();
}

void MenuLevel::close() {
    m_window.reset();
    m_first = 0;
    m_highlight = no_entry;
}

bool MenuLevel::has_enabled_entry() const {
    return std::ranges::any_of(m_rows, [](const Row& row) { return row.height > 0 && row.item.is_enabled(); });
}

const PopupMenuItem* MenuLevel::enabled_entry(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    const Row& row = m_rows[index];
    // The pointer leads into `m_rows` and is invalid after the next `lay_out`. An id of 0 does not
    // make an entry disabled here.
    return row.height > 0 && row.item.is_enabled() ? &row.item : nullptr;
}

std::optional<Rect> MenuLevel::row_box(int index) const {
    if (index < m_first || index >= count())
        return std::nullopt;
    const Row& row = m_rows[index];
    // If row 3 with its top at 120 is the first in sight, row 5 with its top at 200 lies 80 below
    // the pad.
    const int top = row.top - m_rows[m_first].top;
    if (row.height == 0 || top + row.height > m_visible_height)
        return std::nullopt;
    return Rect{0, pad() + top, m_size.width, row.height};
}

std::optional<Rect> MenuLevel::side_button_box(int index) const {
    const PopupMenuItem* item = enabled_entry(index);
    const std::optional<Rect> row = row_box(index);
    if (!item || !row || !item->rich || item->rich->side_id == 0 || item->has(PMF_RICHTEXT))
        return std::nullopt;
    const int size = m_scale(side_button_size);
    return Rect{row->right() - 1 - scroll_bar_room() - size, row->y, size, size};
}

int MenuLevel::entry_at(Point point) const {
    for (int index = m_first; is_open() && index < count(); ++index) {
        const std::optional<Rect> row = row_box(index);
        if (row && row->contains(point - box().origin()) && enabled_entry(index))
            return index;
    }
    return no_entry;
}

bool MenuLevel::is_side_button_at(Point point) const {
    const std::optional<Rect> button = side_button_box(entry_at(point));
    return button && button->contains(point - box().origin());
}

void MenuLevel::highlight(int index, bool on_side_button) {
    if (!is_open() || (index == m_highlight && on_side_button == m_on_side_button))
        return;
    m_highlight = index;
    m_on_side_button = on_side_button;
    draw();
}

void MenuLevel::scroll(int direction, Point pointer) {
    const int old_first = m_first;
    const int last = last_first_row();
    int steps = rows_per_notch;
    // Rows of height 0 are passed over without using up a step.
    for (int index = m_first + direction; steps > 0 && index >= 0 && index <= last; index += direction) {
        if (m_rows[index].height > 0) {
            m_first = index;
            --steps;
        }
    }
    if (m_first == old_first)
        return;
    // The rows have moved under a resting pointer, so the highlight is looked up again. This has
    // to follow the change of `m_first`, on which `entry_at` depends.
    m_highlight = entry_at(pointer);
    m_on_side_button = is_side_button_at(pointer);
    draw();
}

void MenuLevel::draw() const {
    RastPort& port = m_window->rast_port();
    draw_fill_rect(port, bounds_of(*m_window), Slot::panel_bg);
    draw_frame(port, bounds_of(*m_window), Slot::divider);
    for (int index = m_first; index < count(); ++index) {
        if (const std::optional<Rect> row = row_box(index))
            draw_row(port, index, *row);
    }
    if (scrolls())
        draw_scroll_bar(port);
}

void MenuLevel::draw_row(RastPort& port, int index, Rect box) const {
    const PopupMenuItem& item = m_rows[index].item;
    // The row at the top gets no line, even when scrolling has brought an entry with a separator
    // there. Elsewhere a gap of 9 puts the line at `box.y - 5`, its middle.
    if (item.has(PMF_SEPARATOR) && box.y > pad())
        draw_fill_rect(port, {1, box.y - separator_gap() / 2 - 1, box.width - 2, 1}, Slot::divider);

    const bool is_filled = index == m_highlight && (!item.rich || item.rich->pill_text.empty());
    if (is_filled)
        draw_fill_rect(port, box.inset(1, 0), Slot::field_bg);
    draw_menu_row(port, item, {0, box.y, box.width - scroll_bar_room(), box.height}, is_filled);

    if (const std::optional<Rect> button = side_button_box(index); button && index == m_highlight) {
        draw_smooth_round_rect(port, *button, m_scale(7), Slot::panel_bg);
        icon_draw_centered(port, Icon::close, button->center(), 2 * m_scale.font_height / 3,
                           m_on_side_button ? Slot::text : Slot::secondary);
    }
}

void MenuLevel::draw_scroll_bar(RastPort& port) const {
    // Above 0, because `draw` calls this only if `scrolls`; the division below relies on it. With
    // 360 of 480 in sight, the thumb is 360 * 360 / 480 = 270 long, and at the last position it is
    // moved by 120 * 90 / 120 = 90, to the end of its track.
    const int range = m_content_height - m_visible_height;
    const int length = std::max(m_visible_height * m_visible_height / m_content_height, m_scale(shortest_thumb));
    const int top = pad() + std::min(m_rows[m_first].top, range) * (m_visible_height - length) / range;
    draw_smooth_round_rect(port, {m_size.width - m_scale(3) - m_scale(4), top, m_scale(4), length}, m_scale(2),
                           Slot::scroll_thumb);
}
