#pragma once

#include "gui/widgets/popups/popup_context.h"
#include "gui/widgets/popups/popup_menu.h"

/// One window of a popup menu: the main list, a submenu or the panel below. Points are screen coordinates.
class MenuLevel {
public:
    enum class Role { main, submenu, panel };
    static constexpr int no_entry = -1;

    MenuLevel(PopupContext& context, Role role) : m_context(context), m_role(role), m_scale(context.scale()) {}

    /// Copies those of the entries that this level shows, and measures them. `place` shows the result.
    void lay_out(PopupMenuItems entries, int least_width = 0);
    Size size() const { return m_size; }
    /// The space above the first row and below the last.
    int pad() const { return m_scale(6); }
    /// Opens the window or moves it, as near to `at` as the screen allows, and draws it.
    void place(Point at);
    void close();

    bool is_open() const { return m_window != nullptr; }
    /// Empty while it is closed.
    Rect box() const { return m_window ? m_window->box() : Rect{}; }
    bool has_enabled_entry() const;

    /// Null for an entry that is disabled, not shown or no entry at all.
    const PopupMenuItem* enabled_entry(int index) const;
    /// The enabled entry at a point.
    int entry_at(Point point) const;
    bool is_side_button_at(Point point) const;
    /// In the window; nothing unless the whole row is in sight.
    std::optional<Rect> row_box(int index) const;

    void highlight(int index, bool on_side_button = false);
    /// One notch of the wheel.
    void scroll(int direction, Point pointer);

private:
    struct Row {
        PopupMenuItem item;
        int top = 0;    ///< From the top of the first row.
        int height = 0; ///< 0 for an entry that is not shown.
    };

    int count() const { return static_cast<int>(m_rows.size()); }
    bool scrolls() const { return m_content_height > m_visible_height; }
    int scroll_bar_room() const { return scrolls() ? 2 * m_scale(4) : 0; }
    int separator_gap() const { return m_scale(9); }
    void stack_rows(PopupMenuItems entries);
    int visible_height() const;
    int rows_width() const;
    int last_first_row() const;
    std::optional<Rect> side_button_box(int index) const;
    void draw() const;
    void draw_row(RastPort& port, int index, Rect box) const;
    void draw_scroll_bar(RastPort& port) const;

    PopupContext& m_context;
    Role m_role;
    PopupScale m_scale;
    std::unique_ptr<RawWindow> m_window;
    std::vector<Row> m_rows;
    Size m_size;
    int m_content_height = 0;
    int m_visible_height = 0;
    int m_first = 0;
    int m_highlight = no_entry;
    bool m_on_side_button = false;
};
