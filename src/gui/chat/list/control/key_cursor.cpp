/*
 * Keeps a keyboard cursor on one row and turns raw keys into moves, a click-like take or typing in
 * the search field. A key enters at handle_key, which first settles whether the list has the
 * keyboard, then tries the moving keys, then the taking keys, and last hands typing on. The cursor
 * lives in the shared list state as a row id, and its position is worked out afresh whenever it is
 * needed. The result of handle_key tells whether the key was used up.
 */
#include "gui/chat/list/control/key_cursor.h"

#include "base/ascii.h"
#include "gui/chat/list/control/chooser.h"
#include "gui/chat/list/control/reports.h"
#include "platform/desktop/mui/window.h"

namespace {

// Backspace and Del count although they yield no printable character, because they edit the text
// too.
bool is_typing(const IntuiMessage& message) {
    if (message.is_key(RAWKEY_BACKSPACE) || message.is_key(RAWKEY_DEL))
        return true;
    const std::string typed = MapRawKey(message);
    return typed.size() == 1 && !is_control(typed[0]);
}

} // namespace

void KeyCursor::dispatch(mui::Request& request) {
    request.setter(MUIA_ChatList_SearchField, [this](mui::Area* field) { m_search_field = field; });
}

// Empty without a cursor, and also while its row is not among the shown ones. The id is kept then,
// so the cursor returns with its row.
std::optional<int> KeyCursor::index() const {
    return m_list.cursor_row ? m_list.shown.index_of(*m_list.cursor_row) : std::nullopt;
}

bool KeyCursor::handle_key(const IntuiMessage& message) {
    if (message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND) || !m_object.window())
        return false;
    m_view.update_layout();
    if (!m_object.is_active()) {
        // Without the keyboard the list takes just Down from the search field, and only if there
        // is a row 0 for move_to to land on.
        if (!leaves_search_field(message) || m_list.shown.count() == 0)
            return false;
        take_keyboard();
        move_to(0);
        return true;
    }
    if (moves(message))
        return true;
    if (message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER) || message.is_key(RAWKEY_SPACE)) {
        const std::optional<int> current = index();
        if (current)
            take(*current);
        // With no cursor nothing is taken, and the key is reported as unused.
        return current.has_value();
    }
    // The field, active now, takes the key next: the list hears keys before the editors do.
    if (m_search_field && is_typing(message))
        m_object.window()->set(MUIA_Window_ActiveObject, m_search_field.get());
    return false;
}

bool KeyCursor::leaves_search_field(const IntuiMessage& message) const {
    return m_search_field && m_search_field->is_active() && message.is_key(RAWKEY_DOWN)
           && !message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND);
}

/// As a click would: among the contacts, once some are chosen, it adds the row to them or takes it away.
void KeyCursor::take(int index) {
    ChatListRow* row = m_list.shown.row(index);
    if (m_list.is_member_list())
        return report_row_action(m_object, *row, MemberAction::member_clicked);
    if (m_list.mode != ChatListMode::contacts || m_list.selected_count == 0)
        return m_chooser.choose(index);
    // The mark goes on the row in the store, not on the shown one. A row that is no own contact is
    // passed over.
    if (ChatListRow* stored = m_list.is_own_contact(*row) ? m_list.store.find(row->id) : nullptr) {
        m_chooser.toggle_mark(*stored);
        m_view.repaint_row(index);
    }
}

/// At an end the cursor stays where it is. Without a cursor Down starts at the top and Up at the bottom.
bool KeyCursor::moves(const IntuiMessage& message) {
    const int count = m_list.shown.count();
    const std::optional<int> current = index();
    // Both limits of 1 matter: the inner one prevents a division by zero, the outer one lets a
    // page key move in a very low list. A height of 300 with rows of 48 gives 6, so Page Down goes
    // from row 2 to row 8, or to the last row if there are fewer.
    const int page = std::max(m_list.size.height / std::max(m_list.metrics.row_height, 1), 1);
    int target = 0;
    if (message.is_key(RAWKEY_DOWN))
        target = current ? *current + 1 : 0;
    else if (message.is_key(RAWKEY_UP))
        target = current ? *current - 1 : count - 1;
    else if (message.is_key(RAWKEY_HOME))
        target = 0;
    else if (message.is_key(RAWKEY_END))
        target = count - 1;
    else if (message.is_key(RAWKEY_PAGE_DOWN))
        target = current ? *current + page : page - 1;
    else if (message.is_key(RAWKEY_PAGE_UP))
        target = current ? *current - page : 0;
    else
        return false;
    // In an empty list the key still counts as used, but clamp must not run with an upper bound of
    // -1.
    if (count > 0)
        move_to(std::clamp(target, 0, count - 1));
    return true;
}

void KeyCursor::move_to(int index) {
    // Read before the id is overwritten, or the old row would keep its cursor on screen. The index
    // has to be that of a shown row, since the row is used without a check.
    const std::optional<int> before = this->index();
    m_list.cursor_row = m_list.shown.row(index)->id;
    if (before)
        m_view.repaint_row(*before);
    m_view.reveal_row(index);
    m_view.repaint_row(index);
}

void KeyCursor::place(int index) {
    if (!m_list.shown.row(index))
        return;
    m_list.cursor_row = m_list.shown.row(index)->id;
    take_keyboard();
    m_view.repaint();
}

void KeyCursor::take_keyboard() {
    if (!m_object.is_active())
        m_object.window()->set(MUIA_Window_ActiveObject, &m_object);
}

void KeyCursor::keyboard_changed(bool has_keyboard) {
    m_list.has_keyboard = has_keyboard;
    m_view.update_layout();
    // Arriving by Tab, the cursor shows where it is.
    if (has_keyboard && !index() && m_list.shown.count() > 0)
        m_list.cursor_row = m_list.shown.row(0)->id;
    if (const std::optional<int> current = index())
        m_view.repaint_row(*current);
}

void KeyCursor::forget() {
    m_list.cursor_row.reset();
    m_list.has_keyboard = false;
}
