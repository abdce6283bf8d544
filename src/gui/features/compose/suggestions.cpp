// The suggestion list, and the keys that the input hands on: they steer that list, or edit the last message.

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/compose/compose_state.h"
#include "gui/kit/window_kit.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/on_main_window.h"

#include <algorithm>

namespace {

constexpr int32_t most_rows = 5;

// Empty while the list is closed; the handlers below test it before they touch the selection.
std::optional<Suggestions> shown;

/// The main window's parts, from when it is built.
struct {
    mui::Window* window = nullptr;
    mui::Group* chat_page = nullptr;
    ChatList* list = nullptr;
    ChatView* chat_view = nullptr;
} parts;

/// While the list is shown, Tab must reach the input too.
void take_navigation_keys(bool take) {
    input_line().set(MUIA_TextEdit_NavMode, take);
    parts.window->set(MUIA_Window_DisableKeys, take ? MUIKEYF_GADGET_NEXT | MUIKEYF_GADGET_PREV : 0);
}

// Needs `shown` with at least one row. The ends do not wrap: with 3 rows, Down on row 2 asks for 3
// and stays at 2. The list is set quietly because a change of its active row is otherwise taken as
// a click that picks.
void select(int32_t row) {
    shown->selected = std::clamp(row, 0, shown->count - 1);
    parts.list->set_quietly(MUIA_ChatList_ActiveChat, shown->selected);
}

void pick(PickedBy by) {
    const Suggestions picked = *shown; // the hook may close the list
    suggestion_picked(picked, by);
}

// A click has already moved the list's active row, so that row is copied into `shown` before the
// pick reads it.
void pick_clicked_row() {
    if (!shown)
        return;
    select(parts.list->get(MUIA_ChatList_ActiveChat));
    pick(PickedBy::enter);
}

// Does nothing while an edit or a reply is under way, or when the view's last editable message is
// not found in the chat's list.
void edit_last_message() {
    const DialogIndex chat = gui_current_chat();
    if (chat == no_dialog || composing.edit || composing.reply)
        return;
    if (const CVChatMsg* message = gui_msglist_lookup(chat, parts.chat_view->call(MUIM_ChatView_LastEditable)))
        gui_edit_message_start(chat, gui_copy_message_for_edit(chat, *message));
}

void handle_nav_key() {
    const NavKey key = input_line().get(MUIA_TextEdit_NavKey);
    // The key is used up here, quietly, so that the reset does not raise RID_INPUT_NAV_KEY again.
    input_line().set_quietly(MUIA_TextEdit_NavKey, NavKey::none);
    if (key == NavKey::up_in_empty)
        edit_last_message();
    else if (shown && (key == NavKey::enter || key == NavKey::tab))
        pick(key == NavKey::enter ? PickedBy::enter : PickedBy::tab);
    else if (shown)
        select(shown->selected + (key == NavKey::down) - (key == NavKey::up));
}

// Whether the list was open must be read first, since closing empties `shown`.
bool close_on_escape() {
    const bool was_shown = shown.has_value();
    gui_close_chat_bar();
    return was_shown;
}

void connect_suggestions(const MainWindow& window) {
    parts = {.window = window.win_main,
             .chat_page = window.chat_page,
             .list = window.mention_list,
             .chat_view = window.chat_view};
    window.message_field->on(MUIA_TextEdit_NavKey, raises(RID_INPUT_NAV_KEY));
    parts.list->on(MUIA_ChatList_ActiveChat, raises(RID_MENTION_PICKED));
}

} // namespace

void gui_show_suggestions(Suggestions suggestions) {
    // An empty list closes the bar instead, which also keeps the range in `select` valid.
    if (suggestions.count == 0)
        return gui_close_chat_bar();
    const int32_t rows = std::min(suggestions.count, most_rows);
    // The page is laid out anew only when the number of visible rows changes: going from 7
    // suggestions to 9 shows 5 rows both times and leaves the layout alone.
    if (!shown || rows != std::min(shown->count, most_rows)) {
        const mui::GroupChange change(*parts.chat_page);
        parts.list->set(MUIA_ChatList_Rows(rows), MUIA_ShowMe(true));
    }
    shown = suggestions;
    // Must follow the assignment, as it works on `shown`; each new set of suggestions starts at
    // its first row.
    select(0);
    take_navigation_keys(true);
}

// Harmless when nothing is shown, so callers need not check. Besides hiding the list it gives Tab
// back to the window.
void gui_close_chat_bar() {
    if (!shown)
        return;
    shown.reset();
    show_object(parts.list, false);
    take_navigation_keys(false);
}

std::optional<SuggestionMode> shown_suggestions() {
    return shown ? std::optional(shown->mode) : std::nullopt;
}

void register_suggestions(Registry& app) {
    app.owns(shown);
    app.owns(parts);
    on_main_window(app, connect_suggestions);
    app.on_id(RID_INPUT_NAV_KEY, handle_nav_key);
    app.on_id(RID_MENTION_PICKED, pick_clicked_row);
    app.on_escape(Rank::escape_suggestions, close_on_escape);
}
