// Chats that are opened by other means than a click on their row: through a link, a name, a result of the list's
// search, or as a thread.

#include "base/ascii.h"
#include "core/service_settings.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/external.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/parts.h"
#include "gui/session/open_hooks.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/session/shell/shell.h"
#include "texts/chats.h"
#include "worker/protocol/dialogs.h"

namespace {

/// What WCMD_OPEN_USER takes for the account itself.
constexpr std::string_view own_user_id = "0";

struct {
    int32_t link_jump = 0;
} state;

// Without a name there is nothing to report or to open. A refused name is told to the user, an
// unknown chat is handed to the desktop as a web link, and other failures stay silent.
void explain_failure(OpenFailure failure, std::string_view name) {
    if (name.empty())
        return;
    if (failure == OpenFailure::username_refused)
        gui_notice(main_window().win_main, cat_format(Text::username_not_found, name));
    else if (failure == OpenFailure::unknown_chat)
        open_url(format_text("https://%s/%s", service_settings().link_host(), name));
}

// The hold is asked about first, so that a chat kept back leaves no jump waiting. The jump is set
// before the selection, so it is there when the chat opens.
void open_resolved_chat(DialogIndex chat, int32_t message_id) {
    if (chat_opening_held_back(chat))
        return;
    if (message_id > 0)
        gui_defer_jump(chat, message_id);
    gui_select_chat(chat);
}

void take_resolved_chat(WorkerMsg& event) {
    const auto mode = static_cast<OpenUserMode>(event.b);
    // The stored jump belongs to the next answer in chat mode and is used up even when that answer
    // is a failure; otherwise an unrelated chat opened later would jump to it. Profile and name
    // answers leave it alone.
    const int32_t message_id = mode == OpenUserMode::chat ? std::exchange(state.link_jump, 0) : 0;
    if (event.rc != 0) {
        explain_failure(static_cast<OpenFailure>(event.rc), event.text);
    } else if (mode == OpenUserMode::chat) {
        open_resolved_chat(event.a, message_id);
    } else if (mode == OpenUserMode::names) {
        // Both names come in one text, split at the tab: "Anna\tBerg" gives "Anna" and "Berg".
        const auto [first_name, last_name] = split_once(event.text, '\t');
        contact_names_resolved(event.a, first_name, last_name);
    } else {
        open_profile(event.a, mode == OpenUserMode::own_profile ? ProfileKind::own : ProfileKind::user);
    }
}

/// The worker uses a thread's place in the list again for other threads.
void store_thread_row(std::unique_ptr<ChatListRow> row, PeerKind kind) {
    // Read now, because the row is moved away in the next step.
    const DialogIndex chat = row->id;
    gui_store_row(std::move(row));
    ChatMsgList* list = gui_msglist_get(chat);
    if (!list)
        return;
    list->held = true;
    list->kind = kind;
    // Messages left in this place may belong to an earlier thread, so they are dropped. The open
    // chat keeps its messages and has its header refreshed, and a list whose history is on its way
    // is not touched.
    if (gui_is_current_chat(chat))
        gui_profile_row_update(*main_window().chat_header, chat);
    else if (!list->history_pending)
        gui_msglist_empty(chat);
}

void open_thread(WorkerMsg& event) {
    if (event.rc != 0 || event.a < 0) {
        gui_log(format_text("Thread: geht nicht (%s)", event.text));
        return;
    }
    // The answer may come without a row; then the one already in the list is used. The button text
    // and the hook need the row before store_thread_row takes it over.
    if (std::unique_ptr<ChatListRow> row = event.data.take<ChatListRow>()) {
        gui_comments_button_text(*row);
        thread_opened(*row);
        store_thread_row(std::move(row), PeerKind::channel);
    }
    // The jump is set before the selection, as with a resolved chat; `event.b` is the message to
    // show.
    gui_defer_jump(event.a, event.b);
    gui_select_chat(event.a);
}

void open_saved_subchat(WorkerMsg& event) {
    // Unlike open_thread, this needs the row: an answer without one is treated as a failure.
    if (event.rc != 0 || event.a < 0 || !event.data) {
        gui_log("Unterchat: geht nicht");
        return;
    }
    store_thread_row(event.data.take<ChatListRow>(), PeerKind::user);
    gui_select_chat(event.a);
}

// Leaves for the parent only if the emptied subchat is the open one and the parent has a row; in
// any other case the user stays where they are.
void leave_emptied_subchat(WorkerMsg& event) {
    const ChatListRow* row = gui_current_row();
    if (row && row->id == event.a && row->has(RowFlag2::saved_subchat) && gui_chat_row(row->parent_dialog))
        gui_select_chat(row->parent_dialog);
}

void open_search_result() {
    ChatList& list = *main_window().chat_list;
    // A negative chat means that no result was picked.
    if (const DialogIndex chat = list.get(MUIA_ChatList_ResultChat); chat >= 0)
        gui_chatlist_select_chat(chat, list.get(MUIA_ChatList_ResultMessage));
}

// The account's own chat may not be in the list yet; then the worker is asked for it by the
// account's own id.
void open_saved_messages() {
    if (const ChatListRow* row = gui_saved_messages_row())
        gui_select_chat(row->id);
    else
        gui_send_cmd(WCMD_OPEN_USER, OpenUserMode::chat, 0, own_user_id);
}

} // namespace

void register_opening(Registry& app) {
    app.owns(state);
    app.on_build(Rank::main_window_parts,
                 [] { main_window().chat_list->on(MUIA_ChatList_ResultPicked, raises(RID_SEARCH_RESULT_PICKED)); });
    app.on_id(RID_SEARCH_RESULT_PICKED, open_search_result);
    app.on_id(RID_MENU_SAVED_MESSAGES, open_saved_messages);
    app.on_event(WEVT_OPEN_DIALOG, take_resolved_chat);
    app.on_event(WEVT_OPEN_THREAD, open_thread);
    app.on_event(WEVT_SAVED_HISTORY, open_saved_subchat);
    app.on_event(WEVT_UPDATE_SUBCHAT_EMPTY, leave_emptied_subchat);
}

void gui_chatlist_select_chat(DialogIndex chat, int32_t message_id) {
    // Set ahead of both ways, so it is waiting whether the chat is selected now or after the
    // worker has found it.
    gui_defer_jump(chat, message_id);
    if (gui_chat_row(chat))
        gui_select_chat(chat);
    else
        gui_send_cmd1(WCMD_OPEN_CHAT, chat);
}

void gui_set_link_jump(int32_t message_id) {
    // Kept until take_resolved_chat uses it up; a second link clicked before then replaces the
    // first one's jump.
    state.link_jump = message_id;
}
