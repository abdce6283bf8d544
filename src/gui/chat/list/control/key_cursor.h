#pragma once

#include "gui/chat/list/control/list_context.h"

class RowChooser;

/// The keyboard's cursor in a picker or the contacts: a row of its own that the keys move, apart from the chosen ones,
/// drawn while the list has the keyboard. It follows its row by id, so a refill or a search that keeps the row keeps
/// the cursor on it.
class KeyCursor : private ListContext {
public:
    KeyCursor(ListContext context, RowChooser& chooser) : ListContext(context), m_chooser(chooser) {}

    void dispatch(mui::Request& request);

    /// Up, Down, Home, End and the page keys move the cursor; Return and Space do what a click on its row does; what
    /// is typed goes on to the search field. From the search field, Down brings the keyboard into the list.
    bool handle_key(const IntuiMessage& message);
    /// A click puts the cursor on the clicked row, and gives the list the keyboard.
    void place(int index);

    /// Down in the search field, which the list takes from it.
    bool leaves_search_field(const IntuiMessage& message) const;

    void keyboard_changed(bool has_keyboard);
    /// The list is closed: the next opening starts afresh.
    void forget();

private:
    std::optional<int> index() const;
    bool moves(const IntuiMessage& message);
    void move_to(int index);
    void take(int index);
    void take_keyboard();

    RowChooser& m_chooser;
    mui::Weak<mui::Area> m_search_field;
};
