/*
 * Shows a grid of chats in a popup while Ctrl is held and returns the index of the chosen one, or
 * -1. ChatSwitcher_Open builds the switcher, open picks the grid and makes the window, and run
 * feeds messages to handle until one yields a result. Input moves the highlight, removes a chat or
 * ends the loop. Removing shortens the caller's own list, even if the choice is cancelled
 * afterwards, and the returned index counts in the shortened list.
 */
#include "gui/widgets/popups/chat_switcher.h"

#include "base/ascii.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/popups/popup_context.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t cancelled = -1;

// Sizes for a font of 13.
constexpr int cell_width = 72;
constexpr int cell_height = 104;
constexpr int pad = 12;
constexpr int window_margin = 16;
constexpr int picture_size = 56;
constexpr int picture_top = 8;
constexpr int title_margin = 6;
constexpr int highlight_radius = 10;

struct Grid {
    int columns = 0;
    int rows = 0;
};

/// A grid without gaps for as many of `count` chats as look well in a window with room for `fitting` columns.
Grid choose_grid(int count, int fitting) {
    constexpr int longest_of_several_rows = 7;
    const int most_rows = fitting >= 15 ? 1 : fitting >= 13 ? 2 : 3;
    // Rounded up, then limited: 8 chats with room for 7 take 2 rows of 4. 20 chats with room for
    // 10 also take 2 rows, whose 10 columns are cut to 7 below, so 14 are shown.
    const int rows = std::min((count + fitting - 1) / fitting, most_rows);
    // Rounding down leaves no empty cell in a new grid: 9 chats in 2 rows give 4 columns, and the
    // ninth is not shown.
    const int columns = std::min(count / rows, fitting);
    if (rows == 1)
        return {columns, 1};
    if (rows == 2 || columns >= longest_of_several_rows)
        return {std::min(columns, longest_of_several_rows), 2};
    return {std::min(columns, 4), 3};
}

/// Breaks a title after the last word that fits, unless that would leave half of the first line empty.
std::pair<std::string_view, std::string> title_lines(const RastPort& port, std::string_view title, int width) {
    size_t end = draw_text_fit(port, title, width);
    // If 12 characters of "Project planning group" fit, the space at 7 lies past 6, so the first
    // line is "Project". A title that fits whole leaves nothing for the second line.
    if (const size_t space = title.rfind(' ', end); end < title.size() && space != title.npos && space > end / 2)
        end = space;
    return {title.substr(0, end), draw_text_ellipsized(port, trim(title.substr(end)), width)};
}

class ChatSwitcher {
public:
    ChatSwitcher(const mui::Area& owner, std::vector<ChatSwitcherEntry>& entries)
        : m_context(owner), m_entries(entries) {}

    bool open(int initial) {
        const Rect over = m_context.owner_window();
        // A width of 600 at scale 1 holds (600 - 32 - 24) / 72 = 7 columns. With none, choose_grid
        // would divide by zero.
        const int fitting = (over.width - 2 * m_scale(window_margin) - 2 * m_scale(pad)) / m_scale(cell_width);
        if (fitting <= 0)
            return false;
        m_grid = choose_grid(static_cast<int>(m_entries.size()), fitting);
        m_highlight = initial >= 0 && initial < shown() ? initial : 0;
        const Size size{m_grid.columns * m_scale(cell_width) + 2 * m_scale(pad),
                        m_grid.rows * m_scale(cell_height) + 2 * m_scale(pad)};
        // Ticks are asked for so that a released Ctrl is noticed even when its key-up message does
        // not arrive here.
        m_window = m_context.open_window(centered_in(over, size), IDCMP_INTUITICKS);
        draw();
        return true;
    }

    int32_t run() {
        for (;;) {
            if (const std::optional<int32_t> result = handle(m_context.wait_for_message()))
                return *result;
        }
    }

private:
    int shown() const { return std::min(static_cast<int>(m_entries.size()), m_grid.columns * m_grid.rows); }

    Rect cell_box(int index) const {
        return {m_scale(pad) + index % m_grid.columns * m_scale(cell_width),
                m_scale(pad) + index / m_grid.columns * m_scale(cell_height), m_scale(cell_width),
                m_scale(cell_height)};
    }

    std::optional<int> cell_at(Point mouse) const {
        for (int index = 0; index < shown(); ++index) {
            if (cell_box(index).contains(mouse))
                return index;
        }
        return std::nullopt;
    }

    std::optional<int32_t> handle(const IntuiMessage& message) {
        const bool tells_of_ctrl =
            message.kind == IDCMP_INTUITICKS || message.is_key(RAWKEY_CONTROL | IECODE_UP_PREFIX);
        if (tells_of_ctrl && !message.holds(IEQUALIFIER_CONTROL))
            return m_highlight;
        const bool is_press_outside = is_button_press(message) && !bounds_of(*m_window).contains(message.mouse);
        if (is_press_outside || message.kind == IDCMP_INACTIVEWINDOW)
            return cancelled;
        // A release between the cells gives no result, so the window stays open.
        if (message.is_button(SELECTUP))
            return cell_at(message.mouse);
        if (message.is_move())
            highlight(cell_at(message.mouse).value_or(m_highlight));
        return message.is_key_down() ? handle_key(message) : std::nullopt;
    }

    std::optional<int32_t> handle_key(const IntuiMessage& message) {
        if (message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER))
            return m_highlight;
        if (message.is_key(RAWKEY_ESC))
            return cancelled;
        // Ctrl is normally held here, and with it the key would map to a control character instead
        // of a letter.
        if (to_lower(MapRawKey(message, message.qualifier & ~(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT))) == "q")
            return remove_highlighted();
        move_highlight(step_of(message));
        return std::nullopt;
    }

    int step_of(const IntuiMessage& message) const {
        switch (message.code) {
        case RAWKEY_TAB:
            return message.holds(IEQUALIFIER_SHIFT) ? -1 : 1;
        case RAWKEY_RIGHT:
            return 1;
        case RAWKEY_LEFT:
            return -1;
        case RAWKEY_DOWN:
            return m_grid.columns;
        case RAWKEY_UP:
            return -m_grid.columns;
        default:
            return 0;
        }
    }

    void move_highlight(int step) {
        // With 8 chats in 4 columns, down from 6 gives 10 and wraps to 2. With 2 chats left in
        // that grid, down from 0 gives 4 - 2 = 2, which is out of range, so the highlight stays.
        int target = m_highlight + step;
        if (target < 0)
            target += shown();
        else if (target >= shown())
            target -= shown();
        // After removals a row can be longer than the whole list.
        if (target >= 0 && target < shown())
            highlight(target);
    }

    std::optional<int32_t> remove_highlighted() {
        // The grid and the window keep their size: chats that had no cell move up into view,
        // otherwise cells at the end fall empty. Everything after the gap shifts, hence the full
        // redraw.
        m_entries.erase(m_entries.begin() + m_highlight);
        if (m_entries.size() <= 1)
            return cancelled;
        m_highlight = std::min(m_highlight, shown() - 1);
        draw();
        return std::nullopt;
    }

    void highlight(int index) {
        if (index == m_highlight)
            return;
        // The exchange sets the new highlight before the old cell is drawn. draw_cell compares
        // with it, so the old ring would otherwise stay.
        draw_cell(std::exchange(m_highlight, index));
        draw_cell(index);
    }

    void draw() const {
        draw_fill_rect(m_window->rast_port(), bounds_of(*m_window), Slot::panel_bg);
        draw_frame(m_window->rast_port(), bounds_of(*m_window), Slot::divider);
        for (int index = 0; index < shown(); ++index)
            draw_cell(index);
    }

    void draw_cell(int index) const {
        RastPort& port = m_window->rast_port();
        const ChatSwitcherEntry& entry = m_entries[index];
        const Rect cell = cell_box(index);
        draw_fill_rect(port, cell, Slot::panel_bg);
        if (index == m_highlight) {
            const int ring = std::max(m_scale(3), 2);
            draw_smooth_round_rect(port, cell, m_scale(highlight_radius), Slot::accent_in);
            draw_smooth_round_rect(port, cell.inset(ring), std::max(m_scale(highlight_radius) - ring, 0),
                                   Slot::panel_bg);
        }
        const int size = m_scale(picture_size);
        const Rect picture{cell.x + (cell.width - size) / 2, cell.y + m_scale(picture_top), size, size};
        draw_chat_picture(port, picture, entry.peer_id, entry.title, entry.saved);

        const int line = m_scale.font_height;
        // Centres two lines between the picture and the bottom of the cell: at scale 1 with a line
        // of 13 they start at (64 + 104) / 2 - 13 = 71 and end at 97.
        const Rect first_line{cell.x + m_scale(title_margin), (picture.bottom() + cell.bottom()) / 2 - line,
                              cell.width - 2 * m_scale(title_margin), line};
        const auto [first, second] = title_lines(port, entry.title, first_line.width);
        draw_text_centered(port, first_line, first, Slot::text);
        draw_text_centered(port, first_line.translated({0, line}), second, Slot::text);
    }

    PopupContext m_context;
    // Must stay declared after m_context, which has to exist before its scale is read.
    PopupScale m_scale = m_context.scale();
    std::vector<ChatSwitcherEntry>& m_entries;
    std::unique_ptr<RawWindow> m_window;
    Grid m_grid;
    int m_highlight = 0;
};

} // namespace

int32_t ChatSwitcher_Open(mui::Area& owner, std::vector<ChatSwitcherEntry>& entries, int32_t initial) {
    if (entries.size() <= 1)
        return cancelled;
    ChatSwitcher switcher(owner, entries);
    return switcher.open(initial) ? switcher.run() : cancelled;
}
