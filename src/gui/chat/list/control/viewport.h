#pragma once

#include "platform/desktop/mui/area.h"

struct ListState;

/// Keeps a list's layout, its scroll bar and its pixels in step with its state. Changes only leave a mark; the work is
/// done once, when the layout is needed or in the application's next input call.
class ListViewport {
public:
    ListViewport(mui::Area& object, ListState& list);
    ~ListViewport();
    ListViewport(const ListViewport&) = delete;
    ListViewport& operator=(const ListViewport&) = delete;

    /// Other rows, or rows in other places, may have to be shown.
    void invalidate();
    /// The row of the chat has changed: only it is painted again, unless the change moves or hides rows.
    void invalidate_row(int32_t id);
    /// The same, and the list goes back to its top.
    void restart();
    void repaint();
    /// A rectangle of the inner box.
    void repaint(Rect part);
    void repaint_row(int index);

    /// Call before reading the list's layout.
    void update_layout();
    /// Draws now what is waiting to be drawn.
    void flush();
    /// For the object's `draw`: the part of the inner box that has to be painted.
    Rect begin_drawing(mui::DrawKind kind);

    void scroll_to(int offset);
    void reveal_row(int index);

    void attach_scroll_bar(mui::Object* bar);
    void follow_scroll_bar(int32_t first);

    /// Lets the end of the list be reported again, even with as many rows as before.
    void forget_need_more() { m_rows_at_need_more = 0; }
    /// Lays the list out again for its new foot note. A list that stood at or near its end goes to its end, so that the
    /// note is seen. That asks for nothing: with a note, the end is reported again only after the user has moved the
    /// list away from it and back (or for other rows).
    void foot_note_changed();

    static void hold_redraws(bool hold);

private:
    void schedule();
    void lay_out_head();
    void settle_scroll();
    void update_scroll_bar();
    /// The end is in sight, or at most a row below it.
    bool is_near_end() const;
    void report_need_more();

    mui::Area& m_object;
    ListState& m_list;
    mui::Weak<mui::Object> m_scroll_bar;
    Rect m_damage;
    int m_rows_at_need_more = 0;
    bool m_stale = true;
    bool m_scheduled = false;
    bool m_flushing = false;
    bool m_moving_scroll_bar = false;
};
