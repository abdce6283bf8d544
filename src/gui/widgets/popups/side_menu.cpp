#include "gui/widgets/popups/side_menu.h"

#include "base/text_cut.h"
#include "gui/draw/avatar.h"
#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/popups/popup_context.h"
#include "platform/desktop/screen.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int32_t dismissed = 0;
constexpr size_t most_entries = 16;
constexpr size_t longest_footer_text = 50;
constexpr int rows_per_notch = 3;

// Sizes for a font of 13.
constexpr int menu_width = 274;
constexpr int header_height = 134;
constexpr int pad = 6;
constexpr int row_height = 39;
constexpr int title_left = 76;
constexpr int footer_margin = 25;
constexpr int footer_title_rise = 38;
constexpr int footer_text_rise = 17;
constexpr int footer_gap = 20;
constexpr int shortest_thumb = 16;

class SideMenu {
public:
    SideMenu(mui::Area& owner, const SideMenuHeader& header, PopupMenuItems entries)
        : m_owner(owner), m_context(owner), m_header(header), m_entries(entries) {}

    /// As high as `height`, but within the work area; the rows scroll where they do not fit between the header and
    /// the footer.
    void open(Point at, int height) {
        stack_rows();
        const Rect work_area = screen().work_area();
        at.y = std::max(at.y, work_area.y);
        const int least = m_scale(header_height) + m_scale(row_height) + footer_height();
        height = std::max(least, std::min(height, work_area.bottom() - at.y));
        m_window = m_context.open_window(Rect::at(at, {m_scale(menu_width), height}));
        draw();
    }

    int32_t run(const PopupMenuCallback& pictures) {
        for (;;) {
            const std::optional<IntuiMessage> message = m_context.wait_for_message_or(pictures.signals);
            if (!message) {
                if (pictures.poll && pictures.poll())
                    draw_header();
                continue;
            }
            if (const std::optional<int32_t> result = handle(*message))
                return *result;
        }
    }

private:
    int line() const { return m_scale.font_height; }
    /// Below the rows: a gap, the program's name and its version.
    int footer_height() const { return m_scale(footer_gap) + line() + m_scale(footer_title_rise); }
    /// Where the rows may be: from the header to the footer.
    int rows_top() const { return m_scale(header_height) + m_scale(pad); }
    int rows_bottom() const { return m_window->box().height - footer_height(); }
    bool scrolls() const { return m_rows.back().bottom() > rows_bottom(); }
    /// How far the rows have moved up.
    int shift() const { return m_rows[m_first].y - m_rows.front().y; }
    /// A row's place in the window, while the whole row is in sight.
    std::optional<Rect> shown_row(size_t index) const {
        const Rect row = m_rows[index].translated({0, -shift()});
        if (index < m_first || row.bottom() > rows_bottom())
            return std::nullopt;
        return row;
    }
    /// The part of a row's place in the window that is in sight: down to the footer a row shows in part, which the
    /// rows scroll to show whole, so that no band is left empty above the footer.
    std::optional<Rect> visible_row(size_t index) const {
        const Rect row = m_rows[index].translated({0, -shift()});
        if (index < m_first || row.y >= rows_bottom())
            return std::nullopt;
        return Rect::from_edges(row.x, row.y, row.right(), std::min(row.bottom(), rows_bottom()));
    }
    /// Without the line at the right edge.
    int inner_width() const { return m_scale(menu_width) - 1; }
    RastPort& port() const { return m_window->rast_port(); }
    bool has_separator(size_t index) const { return index > 0 && m_entries[index].has(PMF_SEPARATOR); }

    void stack_rows() {
        int top = rows_top();
        for (size_t index = 0; index < m_entries.size(); ++index) {
            if (has_separator(index))
                top += 2 * m_scale(pad) + 1;
            m_rows.push_back({0, top, inner_width(), m_scale(row_height)});
            top += m_scale(row_height);
        }
    }

    std::optional<size_t> row_at(Point mouse) const {
        if (!bounds_of(*m_window).contains(mouse))
            return std::nullopt;
        for (size_t index = m_first; index < m_rows.size(); ++index) {
            if (const std::optional<Rect> row = visible_row(index); row && row->contains(mouse))
                return index;
        }
        return std::nullopt;
    }

    /// The first row when the last one is at the bottom.
    size_t last_first_row() const {
        size_t first = 0;
        while (first + 1 < m_rows.size()
               && m_rows.back().bottom() - (m_rows[first].y - m_rows.front().y) > rows_bottom())
            ++first;
        return first;
    }

    /// One notch of the wheel.
    void scroll(int direction, Point mouse) {
        const auto moved = static_cast<ptrdiff_t>(m_first) + direction * rows_per_notch;
        if (!show_from(std::clamp<ptrdiff_t>(moved, 0, static_cast<ptrdiff_t>(last_first_row()))))
            return;
        m_highlight = row_at(mouse);
        draw_rows();
    }

    /// Makes `first` the row at the top. Returns whether that moved the rows.
    bool show_from(size_t first) {
        const size_t before = std::exchange(m_first, std::min(first, last_first_row()));
        return before != m_first;
    }

    // The scroll bar: a thumb at the right edge of the rows, which the pointer can drag.

    int thumb_length() const {
        const int visible = rows_bottom() - rows_top();
        const int content = m_rows.back().bottom() - rows_top();
        return std::max(visible * visible / content, m_scale(shortest_thumb));
    }
    /// How far the thumb travels, and the rows with it.
    int thumb_travel() const { return rows_bottom() - rows_top() - thumb_length(); }
    int rows_travel() const { return m_rows.back().bottom() - rows_bottom(); }
    Rect thumb() const {
        const int top = rows_top() + std::min(shift(), rows_travel()) * thumb_travel() / rows_travel();
        return {inner_width() - m_scale(3) - m_scale(4), top, m_scale(4), thumb_length()};
    }
    /// Where a press takes the thumb: a strip wider than the thumb, for a pointer that is not quite on it.
    bool on_scroll_bar(Point mouse) const {
        return scrolls() && mouse.x >= inner_width() - m_scale(16) && mouse.x < inner_width() && mouse.y >= rows_top()
               && mouse.y < rows_bottom();
    }

    /// A press on the bar takes the thumb where it was pressed, or its middle when the press missed it.
    void start_drag(Point mouse) {
        const Rect bar = thumb();
        m_drag_grip = mouse.y >= bar.y && mouse.y < bar.bottom() ? mouse.y - bar.y : bar.height / 2;
        m_dragging = true;
        drag_to(mouse);
    }

    /// The rows follow the thumb: the first row is the one whose place is nearest to what the thumb stands for, and
    /// the thumb at the end of its travel shows the last row.
    void drag_to(Point mouse) {
        const int travel = std::max(thumb_travel(), 1);
        const int top = std::clamp(mouse.y - m_drag_grip - rows_top(), 0, travel);
        const int wanted = top * rows_travel() / travel;
        size_t first = top == travel ? last_first_row() : 0;
        for (size_t index = 0; top < travel && index <= last_first_row(); ++index) {
            const int away = std::abs(m_rows[index].y - m_rows.front().y - wanted);
            if (away < std::abs(m_rows[first].y - m_rows.front().y - wanted))
                first = index;
        }
        if (show_from(first))
            draw_rows();
    }

    // The keys: up and down go from row to row, the page keys by as many rows as are in sight, Home and End to the
    // ends; the row under focus stays in sight, and Return chooses it.

    bool choosable(size_t index) const {
        const PopupMenuItem& item = m_entries[index];
        return !item.has(PMF_DISABLED) && (item.id != 0 || !item.submenu.empty());
    }

    /// Rows in sight, at least one.
    size_t rows_in_sight() const {
        size_t count = 0;
        while (m_first + count < m_rows.size() && shown_row(m_first + count))
            ++count;
        return std::max<size_t>(count, 1);
    }

    /// The choosable row `steps` rows on from the focused one (from before the first, or after the last, when none is),
    /// stopping at the ends.
    std::optional<size_t> row_after(ptrdiff_t steps) const {
        const auto last = static_cast<ptrdiff_t>(m_rows.size()) - 1;
        ptrdiff_t at = m_highlight ? static_cast<ptrdiff_t>(*m_highlight) : (steps > 0 ? -1 : last + 1);
        const ptrdiff_t direction = steps > 0 ? 1 : -1;
        std::optional<size_t> found;
        for (ptrdiff_t left = std::abs(steps); left > 0;) {
            at += direction;
            if (at < 0 || at > last)
                break;
            if (choosable(static_cast<size_t>(at))) {
                found = static_cast<size_t>(at);
                --left;
            }
        }
        return found ? found : m_highlight;
    }

    void focus(std::optional<size_t> row) {
        if (!row)
            return;
        bool moved = false;
        if (*row < m_first)
            moved = show_from(*row);
        while (!shown_row(*row) && m_first < last_first_row())
            moved = show_from(m_first + 1) || moved;
        if (moved) {
            m_highlight = row;
            draw_rows();
        } else {
            follow_pointer(row, m_on_link);
        }
    }

    /// Whether the message was a key of the rows.
    bool take_key(const IntuiMessage& message) {
        const auto page = static_cast<ptrdiff_t>(rows_in_sight());
        if (message.is_key(RAWKEY_DOWN))
            focus(row_after(1));
        else if (message.is_key(RAWKEY_UP))
            focus(row_after(-1));
        else if (message.is_key(RAWKEY_PAGE_DOWN))
            focus(row_after(page));
        else if (message.is_key(RAWKEY_PAGE_UP))
            focus(row_after(-page));
        else if (message.is_key(RAWKEY_HOME) || message.is_key(RAWKEY_END)) {
            // From outside the rows, the first choosable one at that end.
            m_highlight.reset();
            focus(row_after(message.is_key(RAWKEY_HOME) ? 1 : -1));
        } else
            return false;
        return true;
    }

    std::optional<int32_t> handle(const IntuiMessage& message) {
        const bool is_press_outside = is_button_press(message) && !bounds_of(*m_window).contains(message.mouse);
        if (is_press_outside || message.is_key(RAWKEY_ESC) || message.kind == IDCMP_INACTIVEWINDOW)
            return dismissed;

        const std::optional<size_t> row = row_at(message.mouse);
        if (m_dragging) {
            if (message.is_move() || message.is_button(SELECTUP))
                drag_to(message.mouse);
            m_dragging = !message.is_button(SELECTUP);
            return std::nullopt;
        }
        if (message.is_button(SELECTDOWN) && on_scroll_bar(message.mouse))
            start_drag(message.mouse);
        else if (take_key(message))
            return std::nullopt;
        else if ((message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER)) && m_highlight) {
            if (m_entries[*m_highlight].id != 0)
                return m_entries[*m_highlight].id;
            return run_submenu(m_entries[*m_highlight].submenu);
        } else if (message.wheel() != 0)
            scroll(message.wheel(), message.mouse);
        else if (message.is_move())
            follow_pointer(row, m_link.contains(message.mouse));
        else if (message.is_button(SELECTUP) && row && m_entries[*row].id != 0)
            return m_entries[*row].id;
        else if (message.is_button(SELECTUP) && m_link.contains(message.mouse))
            return side_menu_footer_link;
        else if (message.is_button(MENUUP) && row)
            return run_submenu(m_entries[*row].submenu);
        return std::nullopt;
    }

    std::optional<int32_t> run_submenu(PopupMenuItems submenu) {
        const int32_t chosen = PopupMenu_Open(m_owner, submenu);
        m_context.drop_messages();
        return chosen != dismissed ? std::optional(chosen) : std::nullopt;
    }

    void follow_pointer(std::optional<size_t> row, bool on_link) {
        if (const std::optional<size_t> old_row = std::exchange(m_highlight, row); old_row != row) {
            for (const std::optional<size_t> changed : {old_row, row}) {
                if (changed)
                    draw_row(*changed);
            }
        }
        if (std::exchange(m_on_link, on_link) != on_link)
            draw_footer();
    }

    void draw_line(Point top_left, std::string_view text, int width, FontStyle style, Slot slot) const {
        const FontScope font(port(), style);
        draw_text(port(), top_left + Point{0, port().text_baseline()}, draw_text_ellipsized(port(), text, width), slot);
    }

    void draw_divider(int y) const { draw_fill_rect(port(), {0, y, inner_width(), 1}, Slot::divider); }

    void draw() {
        draw_fill_rect(port(), bounds_of(*m_window), Slot::panel_bg);
        draw_fill_rect(port(), {inner_width(), 0, 1, m_window->box().height}, Slot::divider);
        draw_header();
        draw_rows();
        draw_footer();
    }

    void draw_rows() const {
        draw_fill_rect(port(), Rect::from_edges(0, m_scale(header_height), inner_width(), rows_bottom()),
                       Slot::panel_bg);
        for (size_t index = m_first; index < m_rows.size(); ++index) {
            const std::optional<Rect> row = visible_row(index);
            if (!row)
                break;
            if (has_separator(index) && index > m_first)
                draw_divider(row->y - m_scale(pad) - 1);
            draw_row(index);
        }
    }

    void draw_scroll_bar() const { draw_smooth_round_rect(port(), thumb(), m_scale(2), Slot::scroll_thumb); }

    void draw_header() const {
        draw_fill_rect(port(), {0, 0, inner_width(), m_scale(header_height) - 1}, Slot::panel_bg);
        const int left = 2 * line();
        const int room = m_scale(menu_width) - left - m_scale(20);
        draw_avatar_round(port(), {m_scale(24), m_scale(20)}, m_scale(48), m_header.peer_id, m_header.name);
        draw_line({left, m_scale(84)}, m_header.name, room, FSF_BOLD, Slot::text);
        draw_line({left, m_scale(103)}, m_header.detail, room, FS_NORMAL, Slot::secondary);
        draw_divider(m_scale(header_height) - 1);
    }

    void draw_row(size_t index) const {
        const std::optional<Rect> shown = visible_row(index);
        if (!shown)
            return;
        const PopupMenuItem& item = m_entries[index];
        const Rect row = m_rows[index].translated({0, -shift()});
        {
            const ClipScope clipped(port(), *shown);
            draw_fill_rect(port(), *shown, index == m_highlight ? Slot::field_bg : Slot::panel_bg);
            icon_draw_centered(port(), item.icon, {m_scale(38), row.center().y}, line(), Slot::secondary);
            int right = m_scale(menu_width) - m_scale(28);
            if (item.has(PMF_CHECKABLE)) {
                draw_switch({right, row.center().y}, item.has(PMF_CHECKED));
                right -= m_scale(40);
            }
            draw_line({m_scale(title_left), row.y + line()}, item.text, right - m_scale(title_left), FSF_BOLD,
                      Slot::text);
        }
        if (scrolls())
            draw_scroll_bar();
    }

    void draw_switch(Point right_center, bool on) const {
        const int size = m_scale(16) & ~1;
        const int travel = m_scale(14);
        const Rect whole{right_center.x - size - travel, right_center.y - size / 2, size + travel, size};
        const Rect knob{whole.x + (on ? travel : 0), whole.y, size, size};
        const Slot slot = on ? Slot::link : Slot::secondary;
        draw_smooth_round_rect(port(), whole.inset(std::max(m_scale(1), 1)), size, slot);
        draw_smooth_round_rect(port(), knob, size, slot);
        draw_smooth_round_rect(port(), knob.inset(std::max(m_scale(2), 2)), size, Slot::panel_bg);
    }

    void draw_footer() {
        const int bottom = m_window->box().height;
        const int left = m_scale(footer_margin);
        const int title_top = bottom - m_scale(footer_title_rise) - line();
        draw_fill_rect(port(), Rect::from_edges(0, title_top, inner_width(), bottom), Slot::panel_bg);
        draw_line({left, title_top}, m_header.footer_title, m_scale(menu_width) - 2 * left, FSF_BOLD, Slot::secondary);

        const int top = bottom - m_scale(footer_text_rise) - line();
        Point at{left, top + port().text_baseline()};
        if (!m_header.footer_text.empty()) {
            const std::string text = std::string(cut_text(m_header.footer_text, longest_footer_text)) + " - ";
            at.x = draw_text(port(), at, text, Slot::secondary);
        }
        const FontScope font(port(), m_on_link ? FSF_UNDERLINED : FS_NORMAL);
        const int end = draw_text(port(), at, m_header.footer_link, m_on_link ? Slot::link : Slot::secondary);
        m_link = {at.x, top, end - at.x, line()};
    }

    mui::Area& m_owner;
    PopupContext m_context;
    PopupScale m_scale = m_context.scale();
    const SideMenuHeader& m_header;
    PopupMenuItems m_entries;
    std::unique_ptr<RawWindow> m_window;
    std::vector<Rect> m_rows;
    Rect m_link;
    std::optional<size_t> m_highlight;
    size_t m_first = 0; ///< The row at the top of those in sight.
    bool m_on_link = false;
    bool m_dragging = false; ///< The thumb of the scroll bar follows the pointer.
    int m_drag_grip = 0;     ///< Where the pointer holds the thumb, from its top.
};

} // namespace

int32_t SideMenu_Open(mui::Area& owner, Point at, int height, const SideMenuHeader& header, PopupMenuItems entries,
                      const PopupMenuCallback& pictures) {
    if (entries.empty())
        return dismissed;
    SideMenu menu(owner, header, entries.first(std::min(entries.size(), most_entries)));
    menu.open(at, height);
    return menu.run(pictures);
}
