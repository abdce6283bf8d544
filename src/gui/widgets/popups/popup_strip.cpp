/*
 * Shows a pill-shaped strip of avatars, with a bubble naming the highlighted one, and blocks until
 * one is chosen or the strip is dismissed. `open` draws the bare pill and keeps a copy of it, from
 * which `draw_cells` repaints the strip at each change of highlight. `run` feeds messages to
 * `handle`, where an empty result means to go on. Pointer and keys share one highlight, while a
 * click is tracked apart from it, from press to release.
 */
#include "gui/widgets/popups/popup_strip.h"

#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/popups/popup_context.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t dismissed = 0;
// Being -1, it lets a step forward from no highlight land on cell 0.
constexpr int no_cell = -1;
constexpr size_t most_cells = 5;
constexpr size_t most_name_lines = 6;

// Sizes for a font of 13.
constexpr int cell_size = 31;
constexpr int cell_gap = 8;
constexpr int margin = 6;
constexpr int bubble_padding = 10;
constexpr int bubble_radius = 9;
constexpr int arrow_height = 4;

/// Wraps a name into as few lines as `width` allows, and makes those as even as possible.
std::vector<std::string_view> balanced_lines(const RastPort& port, std::string_view name, int width) {
    const size_t needed = draw_text_wrap(port, name, width).size();
    if (needed <= 1)
        return {name};
    // A binary search for the least width that still gives `needed` lines: `width` always fits,
    // `too_narrow` is taken not to. From 15 and 200 it tries 107, which replaces one of the two,
    // until they are neighbours.
    for (int too_narrow = port.text_height() - 1; too_narrow + 1 < width;) {
        const int middle = (too_narrow + width) / 2;
        (draw_text_wrap(port, name, middle).size() <= needed ? width : too_narrow) = middle;
    }
    std::vector<std::string_view> lines = draw_text_wrap(port, name, width);
    // Lines past the sixth are dropped without a mark.
    lines.resize(std::min(lines.size(), most_name_lines));
    return lines;
}

class PopupStrip {
public:
    PopupStrip(const mui::Area& owner, std::span<const PopupStripEntry> entries)
        : m_context(owner), m_entries(entries) {}

    void open(Point at) {
        // At a font of 13 the height is 31 + 3 + 12 = 46. Five cells are 5 * 39 - 8 = 187 wide,
        // which makes a window of 199; a single cell gets a width equal to the height, so the pill
        // becomes a circle.
        const int height = m_scale(cell_size) + growth() + 2 * m_scale(margin);
        const int width = count() == 1 ? height : cells_width() + 2 * m_scale(margin);
        m_window = m_context.open_window({at.x - width / 2 + m_scale(9), at.y - height - m_scale(5), width, height});
        draw_smooth_round_rect(m_window->rast_port(), bounds_of(*m_window), height / 2, Slot::divider);
        // Inset by one pixel, it leaves the first shape showing as a border.
        draw_smooth_round_rect(m_window->rast_port(), bounds_of(*m_window).inset(1), height / 2, Slot::panel_bg);
        // Must be taken before the first cell is drawn, or old pictures would remain under later
        // ones.
        m_empty_pill = *m_window->rast_port().bitmap;
        draw_cells();
    }

    int32_t run() {
        for (;;) {
            if (const std::optional<int32_t> result = handle(m_context.wait_for_message()))
                return *result;
        }
    }

private:
    int count() const { return static_cast<int>(m_entries.size()); }
    int pitch() const { return m_scale(cell_size) + m_scale(cell_gap); }
    int cells_width() const { return count() * pitch() - m_scale(cell_gap); }
    /// By how much the highlighted cell is larger.
    int growth() const { return m_scale(cell_size) / 10; }

    Rect cell_box(int index) const {
        const Rect cells = centered_in(bounds_of(*m_window), {cells_width(), m_scale(cell_size)});
        return {cells.x + index * pitch(), cells.y, cells.height, cells.height};
    }

    int cell_at(Point mouse) const {
        for (int index = 0; index < count(); ++index) {
            // The target spans the window's full height and reaches a little into the gap on the
            // right: at a font of 13, 35 of each 39 pixels, so the rest of the gap hits no cell.
            if (Rect{cell_box(index).x, 0, m_scale(cell_size) + m_scale(4), m_window->box().height}.contains(mouse))
                return index;
        }
        return no_cell;
    }

    std::optional<int32_t> handle(const IntuiMessage& message) {
        // A cell is chosen when the button comes up on the cell that it went down on, as a push button acts; a
        // press beside the cells closes the strip.
        if (message.is_button(SELECTDOWN)) {
            m_pressed = cell_at(message.mouse);
            if (m_pressed == no_cell)
                return dismissed;
            return std::nullopt;
        }
        // A release with no press on a cell before it, such as that of the click that opened the
        // strip, chooses nothing.
        if (message.is_button(SELECTUP) && m_pressed != no_cell) {
            const int pressed = std::exchange(m_pressed, no_cell);
            // Counted from 1, as 0 stands for a dismissal.
            if (cell_at(message.mouse) == pressed)
                return pressed + 1;
            return std::nullopt;
        }
        const bool is_press_outside = message.is_button(MENUDOWN) && !bounds_of(*m_window).contains(message.mouse);
        if (is_press_outside || message.is_key(RAWKEY_ESC) || message.kind == IDCMP_INACTIVEWINDOW)
            return dismissed;
        const bool confirms =
            message.is_key(RAWKEY_SPACE) || message.is_key(RAWKEY_ENTER) || message.is_key(RAWKEY_RETURN);
        // Without a highlight these keys do nothing and the strip stays open.
        if (confirms && m_highlight != no_cell)
            return m_highlight + 1;

        // Leaving the cells clears the highlight. The arrow keys wrap around: with five cells,
        // back from 0 or from none goes to 4, and on from 4 goes to 5 % 5 = 0.
        if (message.is_move())
            highlight(cell_at(message.mouse));
        else if (message.is_key(RAWKEY_UP) || message.is_key(RAWKEY_LEFT))
            highlight(m_highlight > 0 ? m_highlight - 1 : count() - 1);
        else if (message.is_key(RAWKEY_DOWN) || message.is_key(RAWKEY_RIGHT))
            highlight((m_highlight + 1) % count());
        return std::nullopt;
    }

    void highlight(int index) {
        // Moves within one cell end here, without a repaint or a new bubble.
        if (std::exchange(m_highlight, index) == index)
            return;
        m_bubble.reset();
        draw_cells();
        // The bubble is a window of its own, so the top centre of the cell is converted to screen
        // coordinates.
        if (index != no_cell)
            show_name(m_entries[index].name, m_window->to_screen({cell_box(index).center().x, cell_box(index).y}));
    }

    void draw_cells() const {
        RastPort& port = m_window->rast_port();
        BltBitMapRastPort(m_empty_pill, m_empty_pill.bounds(), port, {});
        for (int index = 0; index < count(); ++index) {
            const PopupStripEntry& entry = m_entries[index];
            // A negative inset enlarges: at a font of 13, -3 / 2 is -1, so the cell grows from 31
            // to 33.
            const Rect cell = cell_box(index).inset(index == m_highlight ? -growth() / 2 : 0);
            draw_chat_picture(port, cell, entry.peer_id, entry.name, entry.saved);
        }
    }

    /// `tip` is where on the screen the bubble's arrow ends.
    void show_name(std::string_view name, Point tip) {
        // Measured in bold because the lines are drawn in bold; otherwise the body would not match
        // the text.
        const RastPort bold = measuring_port(m_context.font(), FSF_BOLD);
        const std::vector<std::string_view> lines = balanced_lines(bold, name, cells_width() + 2 * growth());
        int widest = 0;
        for (const std::string_view line : lines)
            widest = std::max(widest, draw_text_width(bold, line));
        const Rect body{0, 0, widest + 2 * m_scale(bubble_padding),
                        m_scale(3) + static_cast<int>(lines.size()) * m_scale.font_height + m_scale(5)};
        // Two lines at a font height of 13 give a body of 3 + 26 + 5 = 34, and the arrow adds 4
        // below it.
        const int height = body.height + m_scale(arrow_height);
        m_bubble = m_context.open_overlay({tip.x - body.width / 2, tip.y - height, body.width, height});

        RastPort& port = m_bubble->rast_port();
        // Uses the window's actual position, so the arrow still aims at the cell if the bubble
        // opened elsewhere than asked.
        draw_bubble(port, body, tip.x - m_bubble->box().x);
        SetSoftStyle(port, FSF_BOLD);
        Point at{m_scale(bubble_padding), m_scale(3) + port.text_baseline()};
        for (const std::string_view line : lines) {
            draw_text(port, at, line, Slot::service_text);
            at.y += m_scale.font_height;
        }
    }

    void draw_bubble(RastPort& port, Rect body, int tip_x) const {
        const int radius = std::min(body.height / 2, m_scale(bubble_radius));
        const int arrow = m_scale(arrow_height);
        // Keeps the arrow off the rounded corners: a body 100 wide with radius 9 and arrow 4
        // allows 37 either side of the centre. The floor of 0 keeps the bounds of the clamp in
        // order for a narrow body.
        const int reach = std::max(body.width / 2 - radius - arrow, 0);
        tip_x = std::clamp(tip_x, body.center().x - reach, body.center().x + reach);
        draw_smooth_round_rect(port, body, radius, Slot::service_bg);
        // Each row is two pixels narrower than the one above: an arrow of 4 has rows of 8, 6, 4
        // and 2.
        for (int row = 0; row < arrow; ++row)
            draw_fill_rect(port, {tip_x - arrow + row, body.bottom() + row, 2 * (arrow - row), 1}, Slot::service_bg);
    }

    PopupContext m_context;
    // Initialized from `m_context`, so it must be declared after it.
    PopupScale m_scale = m_context.scale();
    std::span<const PopupStripEntry> m_entries;
    std::unique_ptr<RawWindow> m_window;
    // Null while no cell is highlighted.
    std::unique_ptr<RawWindow> m_bubble;
    BitMap m_empty_pill; ///< Kept, as its soft edge would harden if it were drawn over itself.
    int m_highlight = no_cell;
    int m_pressed = no_cell;
};

} // namespace

int32_t PopupMenu_OpenStrip(mui::Area& owner, std::span<const PopupStripEntry> entries, Point at) {
    // The strip needs at least one cell, as the arrow keys take a remainder by the count.
    if (entries.empty())
        return dismissed;
    // The cells are a prefix of the caller's entries, so the returned number fits the caller's own
    // span.
    PopupStrip strip(owner, entries.first(std::min(entries.size(), most_cells)));
    strip.open(at);
    return strip.run();
}
