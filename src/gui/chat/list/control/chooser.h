#pragma once

#include "gui/chat/list/control/list_context.h"

/// Which rows are chosen: the active chat, a search result, or the marked rows of a picker.
class RowChooser : private ListContext {
public:
    explicit RowChooser(ListContext context) : ListContext(context) {}

    void dispatch(mui::Request& request);

    /// Does what a click on the shown row does. An index out of range does nothing.
    void choose(int index);
    /// By a cursor key; `direction` is -1 or 1.
    void move_cursor(int direction);

    /// For a row of the store.
    void toggle_mark(ChatListRow& row);
    /// After marks have changed.
    void report_marks();

private:
    int first_chat_index() const;
    void choose_result(int index);
    void activate(int index);
    void toggle_choice(int index);
    void step(SelectStep step);
    void show_active_chat();
    void take_selected_count();
    void deselect(ChatListRow* row);
};
