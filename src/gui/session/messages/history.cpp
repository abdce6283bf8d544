// The newest page of a chat, the pages before and after the loaded ones, and handing a list to the view.

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/kit/refusals.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/chats.h"

#include <algorithm>

namespace {

struct {
    DialogIndex shown_slot = no_dialog; ///< Whose records the view points to.
    /// A full list moves on: each page that comes at one end lets as many go at the other. What has gone is kept
    /// until the view has been given the list without it.
    DialogIndex sliding_back = no_dialog; ///< The chat whose page of older messages is to let the newest go.
    std::vector<MessageRecord> let_go;
} state;

ChatView& view() {
    return *main_window().chat_view;
}

const CVChatMsg* header_message(const ChatMsgList& list) {
    const bool at_start = list.at_beginning || (list.history_loaded && list.records.empty());
    return at_start && !list.held && !list.detached ? list.info_message.get() : nullptr;
}

void request_history(DialogIndex chat, ChatMsgList& list) {
    gui_msglist_empty(chat);
    list.history_pending = gui_send_cmd1(WCMD_GET_HISTORY, chat);
}

void finish_history(WorkerMsg& event) {
    const DialogIndex chat = event.a;
    if (ChatMsgList* list = gui_msglist_get(chat)) {
        // A page that got no answer is asked for again once the service answers, and is still to come.
        constexpr int32_t asked_again = 2;
        list->history_pending = event.rc != 0 && event.b == asked_again;
        if (event.rc == 0) {
            list->history_loaded = true;
            list->at_beginning |= event.b == 1 && !list->detached;
        }
        // A new message may have come just ahead of the page.
        if (!list->held)
            std::ranges::stable_sort(list->records, {}, &CVChatMsg::id);
        gui_chatview_refresh(chat, ListChange::new_chat);
        gui_jump_to_message_deferred(chat);
        if (event.rc == 0 && gui_is_current_chat(chat))
            gui_read_chat_if_active(chat);
    }
    gui_log(format_text("History fertig (rc=%ld)", event.rc));
}

void load_missing_history(bool connected) {
    const ChatMsgList* list = gui_msglist_get(gui_current_chat());
    if (connected && list && !list->history_loaded)
        gui_history_show();
}

void load_older() {
    view().set_quietly(MUIA_ChatView_NeedOlder, false);
    ChatMsgList* list = gui_msglist_get(gui_current_chat());
    if (!list || !list->history_loaded || list->history_pending || list->older_pending)
        return;
    if (list->at_beginning || list->records.empty())
        return;
    // A list that is full moves back when the user is at its top again; a page that fills it only fills it.
    if (list->is_full() && list->held)
        return;
    state.sliding_back = list->is_full() ? gui_current_chat() : no_dialog;
    list->older_pending = gui_send_cmd(WCMD_HISTORY_BEFORE, gui_current_chat(), list->records.front()->id);
}

/// Makes room at the end for an older record: the list then ends before the chat's newest message.
void let_newest_go(DialogIndex chat, ChatMsgList& list) {
    // The outbox's records stand behind the service's and come back with the newest page.
    state.let_go.push_back(std::move(list.records.back()));
    list.records.pop_back();
    if (!list.detached)
        gui_msglist_set_detached(chat, true);
}

void store_older(WorkerMsg& event) {
    ChatMsgList* list = gui_msglist_get(event.a);
    // A page for a list that has been emptied since would leave a gap.
    if (!list || !list->older_pending || !event.data)
        return;
    if (list->is_full() && state.sliding_back != event.a)
        return;
    if (list->is_full())
        let_newest_go(event.a, *list);
    list->records.insert(list->records.begin(), event.data.take<CVChatMsg>());
}

void finish_older(WorkerMsg& event) {
    ChatMsgList* list = gui_msglist_get(event.a);
    // A page that got no answer is asked for again once the service answers, and is still to come: the chat does
    // not begin there.
    constexpr int32_t asked_again = 2;
    if (!list || !list->older_pending || (event.rc != 0 && event.b == asked_again))
        return;
    list->older_pending = false;
    list->at_beginning |= event.rc != 0 || event.b == 0;
    if (event.b > 0 || list->info_message || !state.let_go.empty())
        gui_chatview_refresh(event.a, ListChange::older_prepended);
    state.let_go.clear();
}

void reach_end() {
    const DialogIndex chat = gui_current_chat();
    ChatMsgList* list = gui_msglist_get(chat);
    if (!list)
        return;
    if (!list->detached)
        gui_read_chat_if_active(chat);
    else if (view().get(MUIA_ChatView_AtEnd) && !list->newer_pending && !list->records.empty())
        list->newer_pending = gui_send_cmd(WCMD_HISTORY_AFTER, chat, list->records.back()->id);
}

void store_newer(WorkerMsg& event) {
    ChatMsgList* list = gui_msglist_get(event.a);
    const CVChatMsg* message = event.data.get<CVChatMsg>();
    if (!list || !list->detached || !list->newer_pending || !message || gui_msglist_find(event.a, message->id))
        return;
    if (MessageRecord dropped = gui_msglist_append(*list, event.data.take<CVChatMsg>()))
        state.let_go.push_back(std::move(dropped));
}

void finish_newer(WorkerMsg& event) {
    ChatMsgList* list = gui_msglist_get(event.a);
    if (!list || !std::exchange(list->newer_pending, false) || !list->detached) {
        if (!state.let_go.empty())
            gui_chatview_refresh(event.a, ListChange::refreshed);
        return state.let_go.clear();
    }
    history_stretch_loaded(event.a);
    // While the view still knows of newer messages, it does not cling to its end; what the user reads stays in place
    // while the oldest make room, and only the page is laid out.
    if (event.b > 0)
        gui_chatview_refresh(event.a, ListChange::older_prepended);
    state.let_go.clear();
    if (event.rc == 0 && event.text == "1")
        gui_msglist_set_detached(event.a, false);
}

void store_info_message(WorkerMsg& event) {
    ChatMsgList* list = gui_msglist_get(event.a);
    if (!list)
        return;
    const MessageRecord previous = std::exchange(list->info_message, event.data.take<CVChatMsg>());
    if (list->info_message)
        list->info_message->extra_flags.set(ExtraFlag::centred);
    if (previous || list->info_message)
        gui_chatview_refresh(event.a, ListChange::older_prepended);
}

void finish_clearing(WorkerMsg& event) {
    if (event.rc != 0) {
        gui_tell_refusal(main_window().win_main, cat_text(Text::clear_history_title), event.rc, event.text.view(),
                         cat_text(Text::clear_history_failed), cat_text(Text::chat_change_unanswered));
    } else if (gui_is_current_chat(event.a)) {
        gui_history_reload(event.a);
    } else {
        gui_msglist_empty(event.a);
    }
}

void listen_to_view() {
    view().on(MUIA_ChatView_NeedOlder, true, raises(RID_CHATVIEW_NEED_OLDER));
    view().on(MUIA_ChatView_AtEnd, true, raises(RID_CHATVIEW_AT_END));
}

} // namespace

void register_history(Registry& app) {
    app.owns(state);
    app.on_build(Rank::main_window_parts, listen_to_view);
    app.on_id(RID_CHATVIEW_NEED_OLDER, load_older);
    app.on_id(RID_CHATVIEW_AT_END, reach_end);
    app.on_event(WEVT_HISTORY_DONE, finish_history);
    app.on_event(WEVT_BEFORE_MSG, store_older);
    app.on_event(WEVT_BEFORE_DONE, finish_older);
    app.on_event(WEVT_AFTER_MSG, store_newer);
    app.on_event(WEVT_AFTER_DONE, finish_newer);
    app.on_event(WEVT_CHAT_INFO_MSG, store_info_message);
    app.on_event(WEVT_HISTORY_CLEARED, finish_clearing);
    app.on(connection_changed, load_missing_history);
}

void gui_chatview_refresh(DialogIndex chat, ListChange change) {
    const ChatMsgList* list = gui_msglist_get(chat);
    if (!list || !gui_is_current_chat(chat))
        return;
    messages_to_be_shown(chat, std::exchange(state.shown_slot, chat) != chat);

    std::vector<const CVChatMsg*> messages;
    messages.reserve(list->records.size());
    for (const MessageRecord& record : list->records)
        messages.push_back(record.get());
    view().set(MUIA_ChatView_HeaderMessage, header_message(*list));
    view().call(MUIM_ChatView_SetMessages, std::move(messages), change);
    gui_request_view_counts();
}

void gui_chatview_clear() {
    state.shown_slot = no_dialog;
    view().set(MUIA_ChatView_HeaderMessage(nullptr), MUIA_ChatView_TopBanner(""), MUIA_ChatView_HasNewer(false));
    view().call(MUIM_ChatView_Clear);
}

void gui_msglist_set_detached(DialogIndex chat, bool detached) {
    if (ChatMsgList* list = gui_msglist_get(chat))
        list->detached = detached;
    if (gui_is_current_chat(chat))
        view().set(MUIA_ChatView_HasNewer, detached);
}

void gui_msglist_empty(DialogIndex chat) {
    ChatMsgList* list = gui_msglist_get(chat);
    if (!list)
        return;
    if (gui_is_current_chat(chat))
        gui_chatview_clear();
    list->records.clear();
    list->history_loaded = false;
    list->older_pending = false;
    list->newer_pending = false;
    list->at_beginning = false;
    list->detached = false;
}

void gui_history_show() {
    const DialogIndex chat = gui_current_chat();
    keep_only_jump_to(chat);
    ChatMsgList* list = gui_msglist_get(chat);
    if (!list || list->history_pending)
        return;
    if (!list->history_loaded || list->detached) {
        request_history(chat, *list);
        return;
    }
    gui_chatview_refresh(chat, ListChange::new_chat);
    gui_jump_to_message_deferred(chat);
}

void gui_history_reload(DialogIndex chat) {
    ChatMsgList* list = gui_msglist_get(chat);
    if (list && !list->history_pending && gui_has_worker())
        request_history(chat, *list);
}
