// Going to a message that may not be loaded, in a chat that may not be open yet.

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/parts.h"
#include "gui/session/shell/main_window_access.h"

#include <algorithm>

namespace {

// Once this many records are held, `collect_record` leaves the rest of the answer out.
constexpr size_t most_jump_records = 48;

struct Jump {
    DialogIndex chat = no_dialog;
    int32_t message_id = 0;

    bool operator==(const Jump&) const = default;
};

struct {
    // Waits until its chat is open with its history. A `chat` of `no_dialog` means that none is
    // kept.
    Jump deferred;
    // The jump whose command has been sent. `finish_jump` drops an answer for a different one.
    Jump loading;
    std::vector<MessageRecord> jump_records; ///< Round `loading`, as far as they have come.
    DialogIndex date_chat = no_dialog;       ///< Where a date is being looked up.
} state;

/// A thread's header line has no id, and follows the messages that start the thread.
std::pair<int32_t, bool> place_in_history(const MessageRecord& record) {
    const bool is_header = record->thread_flags.has(ThreadFlag::thread_header);
    // With a `replies_max_id` of 50 the header gets {50, true} and sorts right behind message 50,
    // which gets {50, false}.
    return {is_header ? record->replies_max_id : record->id, is_header};
}

void collect_record(WorkerMsg& event) {
    if (event.a == state.loading.chat && event.data && state.jump_records.size() < most_jump_records)
        state.jump_records.push_back(event.data.take<CVChatMsg>());
}

void finish_jump(WorkerMsg& event) {
    const Jump jump{event.a, event.b};
    // Taken out before the check. `collect_record` compares the chat alone, so records of an
    // overtaken jump in the same chat may have gathered here; they must leave with that jump's own
    // end event and not mix with those of the later jump.
    std::vector<MessageRecord> records = std::exchange(state.jump_records, {});
    if (jump != state.loading)
        return;
    state.loading = {};
    ChatMsgList* list = gui_msglist_get(jump.chat);
    if (!gui_is_current_chat(jump.chat) || event.rc != 0 || records.empty() || list->history_pending)
        return;

    std::ranges::stable_sort(records, {}, place_in_history);
    // Emptying comes first, as it drops whatever the list holds; the new records and flags are set
    // after it.
    gui_msglist_empty(jump.chat);
    list->records = std::move(records);
    list->history_loaded = true;
    // A text other than "1" marks the list as detached, which keeps `gui_read_chat_if_active` from
    // marking the open chat as read.
    gui_msglist_set_detached(jump.chat, event.text != "1");
    history_stretch_loaded(jump.chat);
    gui_chatview_refresh(jump.chat, ListChange::new_chat);
    // Comes after the refresh, since the view can scroll only to a message it has been given.
    main_window().chat_view->call(MUIM_ChatView_ScrollToMessage, jump.message_id);
}

void jump_to_found_date(WorkerMsg& event) {
    const DialogIndex chat = event.a;
    if (event.rc != 0)
        return;
    // A lookup started by `gui_jump_to_date` goes through the deferred jump, so its chat may still
    // be closed. Otherwise the answer counts for the open chat alone, which jumps at once or, when
    // no message was found, reloads its history.
    if (chat == state.date_chat) {
        state.date_chat = no_dialog;
        if (event.b > 0)
            gui_defer_jump(chat, event.b);
    } else if (gui_is_current_chat(chat)) {
        if (event.b > 0)
            gui_jump_to_message(event.b);
        else
            gui_history_reload(chat);
    }
}

} // namespace

void register_jumps(Registry& app) {
    app.owns(state);
    app.on_event(WEVT_AROUND_MSG, collect_record);
    app.on_event(WEVT_AROUND_DONE, finish_jump);
    app.on_event(WEVT_FOUND_BY_DATE, jump_to_found_date);
}

void gui_jump_to_message(int32_t message_id) {
    if (main_window().chat_view->call(MUIM_ChatView_ScrollToMessage, message_id)) {
        state.loading = {}; // An earlier jump must not overtake this one.
        return;
    }
    const Jump jump{gui_current_chat(), message_id};
    const ChatMsgList* list = gui_msglist_get(jump.chat);
    if (!list || !list->history_loaded || message_id <= 0 || jump == state.loading)
        return;
    // Records left from an unfinished jump would otherwise end up among the new ones.
    state.jump_records.clear();
    if (gui_send_cmd(WCMD_HISTORY_AROUND, jump.chat, message_id))
        state.loading = jump;
}

void gui_defer_jump(DialogIndex chat, int32_t message_id) {
    state.deferred = message_id > 0 ? Jump{chat, message_id} : Jump{};
    gui_jump_to_message_deferred(chat);
}

void gui_jump_to_message_deferred(DialogIndex chat) {
    // The exchange forgets the kept jump before it is carried out, so it runs once.
    if (state.deferred.chat == chat && gui_is_current_chat(chat) && gui_msglist_get(chat)->history_loaded)
        gui_jump_to_message(std::exchange(state.deferred, {}).message_id);
}

void keep_only_jump_to(DialogIndex chat) {
    if (state.deferred.chat != chat)
        state.deferred = {};
}

void gui_jump_to_date(DialogIndex chat, UnixTime date) {
    // One chat is remembered at a time: a second lookup replaces the first, whose answer then
    // counts only if its chat is open.
    if (gui_send_cmd(WCMD_FIND_BY_DATE, chat, date))
        state.date_chat = chat;
}
