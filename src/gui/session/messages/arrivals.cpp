// Messages that come, change and go. A page of history arrives the same way as new messages do, and is told from them
// only by the request that is pending.

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/view/chat_view.h"
#include "gui/kit/composed_texts.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/session/shell/shell.h"
#include "texts/chats.h"

namespace {

void show_as_last_message(ChatListRow& row, const CVChatMsg& message) {
    row.top_date = message.date;
    row.top_message_id = message.id;
    row.flags.set(RowFlag::last_outgoing, message.is_outgoing());
    row.flags.set(RowFlag::last_has_media,
                  message.flags.has(MessageFlag::has_media) && !message.flags.has(MessageFlag::sticker));
    row.flags.set(RowFlag::last_is_service, message.is_service());
    row.sender = message.author_label;
    row.header_mode = message.fwd_mode;
    gui_preview_from_message(row, message);
}

// The message is not const: a mention in a chat that is being followed loses its unread flag here,
// before the record is stored.
void count_new_message(ChatListRow& row, CVChatMsg& message) {
    const bool mentions_us = message.flags.has(MessageFlag::unread_mention);
    // A message of one of a forum's topics leaves the forum's own draft.
    if (message.is_outgoing() && !row.has(RowFlag2::forum))
        row.draft.clear();
    if (!is_following(row.id)) {
        // Adds 0 or 1: an incoming message turns 4 into 5, an outgoing one or one in a forum
        // leaves 4. Mentions count in forums too.
        row.unread_count += !message.is_outgoing() && !row.has(RowFlag2::forum);
        row.unread_mentions += mentions_us;
    } else if (mentions_us) {
        message.flags.clear(MessageFlag::unread_mention);
        gui_send_cmd(WCMD_UNREAD_MENTIONS_FROM, row.id, message.id);
    }
}

// An older message leaves the row alone; with equal dates the later arrival wins. While a page is
// pending, the preview may change but the counters do not.
void update_row(DialogIndex chat, const ChatMsgList& list, CVChatMsg& message) {
    ChatListRow* row = gui_chat_row(chat);
    if (!row || list.held || message.date < row->top_date)
        return;
    show_as_last_message(*row, message);
    if (!list.history_pending)
        count_new_message(*row, message);
    gui_row_changed(*row);
}

void acknowledge_incoming(DialogIndex chat, const ChatMsgList& list, const CVChatMsg& message) {
    const bool is_open = gui_is_current_chat(chat);
    main_window().chat_list->call(MUIM_ChatList_SetTyping, chat, "");
    if (is_open)
        main_window().chat_header->set(MUIA_ChatList_ActionText, "");
    if (is_following(chat))
        gui_send_cmd1(WCMD_READ_HISTORY, chat);
    if (!list.held)
        message_received(chat, message, Seen{is_open && gui_user_is_looking()});
}

/// The header line of a thread says that there are no comments until the first one comes.
bool note_discussion_started(const ChatMsgList& list, const CVChatMsg& comment) {
    // Runs before the comment is appended. Header lines that already have the new text are
    // skipped, so a second comment reports no change and causes no needless layout.
    if (!list.held || comment.thread_flags.has_any({ThreadFlag::thread_root, ThreadFlag::thread_header}))
        return false;
    const std::string_view started = cat_text(Text::discussion_started);
    bool changed = false;
    for (const MessageRecord& record : list.records) {
        if (record->thread_flags.has(ThreadFlag::thread_header) && record->text != started) {
            record->text = started;
            changed = true;
        }
    }
    return changed;
}

void store_new_message(DialogIndex chat, ChatMsgList& list, MessageRecord record) {
    const CVChatMsg& message = *record;
    const bool header_changed = note_discussion_started(list, message);
    // The view may still point to the record that a full list lets go, so it must live until the
    // view has dropped it.
    const MessageRecord dropped = gui_msglist_append(list, std::move(record));
    if (!gui_is_current_chat(chat)) {
        gui_log(gui_arrival_log_line(gui_chat_row(chat), message));
        return;
    }

    ChatView& view = *main_window().chat_view;
    if (header_changed)
        view.call(MUIM_ChatView_Relayout);
    // When the view cannot drop the record by itself, it gets the whole list again. That list
    // already holds the new message, so AddMessage would show it twice.
    if (dropped && !view.call(MUIM_ChatView_DropOldest, dropped.get()))
        gui_chatview_refresh(chat, ListChange::refreshed);
    else
        view.call(MUIM_ChatView_AddMessage, &message);
    if (message.is_outgoing())
        view.call(MUIM_ChatView_ScrollToEnd);
    open_chat_message_added(message);
}

void store_loaded_message(DialogIndex chat, ChatMsgList& list, MessageRecord record) {
    const CVChatMsg& message = *record;
    // `dropped` lives through the refresh, which replaces the view's pointers. Without a drop the
    // view waits for `finish_history`, which hands over the page at once.
    if (const MessageRecord dropped = gui_msglist_append(list, std::move(record)))
        gui_chatview_refresh(chat, ListChange::refreshed);
    if (gui_is_current_chat(chat))
        open_chat_message_added(message);
}

void take_message(WorkerMsg& event) {
    const DialogIndex chat = event.a;
    MessageRecord message = event.data.take<CVChatMsg>();
    if (!message)
        return;
    ChatMsgList* list = gui_msglist_get(chat);
    if (!list) {
        gui_log(gui_arrival_log_line(nullptr, *message));
        return;
    }
    // Must come before `update_row`, or a message delivered twice would be counted twice. Ids of 0
    // and below are not compared.
    if (message->id > 0 && gui_msglist_find(chat, message->id))
        return;

    update_row(chat, *list, *message);
    // A new message that comes while a page is pending goes this way too, without being
    // acknowledged; `finish_history` sorts it in by id.
    if (list->history_pending) {
        store_loaded_message(chat, *list, std::move(message));
        return;
    }
    shared_media_changed(chat, message->media_flags, {});
    if (!message->is_outgoing())
        acknowledge_incoming(chat, *list, *message);
    // A detached list ends before the chat's newest message, so appending would leave a gap. An
    // incoming message is then not stored; an outgoing one in the open chat loads the newest page.
    if (!list->detached)
        store_new_message(chat, *list, std::move(message));
    else if (message->is_outgoing() && gui_is_current_chat(chat))
        gui_history_reload(chat);
}

void take_edit(WorkerMsg& event) {
    MessageRecord edited = event.data.take<CVChatMsg>();
    if (!edited)
        return;
    // The record may be found under another chat than the event's, and its row is then the one to
    // update. A row's preview follows the edit even when the message is not loaded.
    const auto stored = gui_msglist_find(event.a, edited->id);
    ChatListRow* row = gui_chat_row(stored ? stored->chat : event.a);
    if (row && row->top_message_id == edited->id) {
        gui_preview_from_message(*row, *edited);
        gui_row_changed(*row);
    }
    if (!stored)
        return;
    shared_media_changed(stored->chat, edited->media_flags, stored->record()->media_flags);
    // Taken into the record that the view already points to, so that only this message is laid out again.
    CVChatMsg& shown = *stored->record();
    shown = std::move(*edited);
    if (gui_is_current_chat(stored->chat))
        main_window().chat_view->call(MUIM_ChatView_RelayoutMessage, &shown);
}

// Here `event.rc` carries the message's id, not a result.
void delete_message(WorkerMsg& event) {
    const int32_t message_id = event.rc;
    const auto stored = gui_msglist_find(event.a, message_id);
    if (!stored) {
        message_deleted(event.a, message_id);
        return;
    }
    // Moving the record out leaves a null in the list for the erase to remove. `removed` keeps the
    // message alive until the view has its new list and its media flags have been passed on.
    const MessageRecord removed = std::move(stored->record());
    std::erase(stored->list->records, nullptr);
    gui_chatview_refresh(stored->chat, ListChange::refreshed);
    shared_media_changed(stored->chat, {}, removed->media_flags);
    message_deleted(stored->chat, message_id);
}

} // namespace

// New messages and pages of history both come as WEVT_HISTORY_MSG; WEVT_NEW_MSG brings the changed
// content of a message.
void register_arrivals(Registry& app) {
    app.on_event(WEVT_HISTORY_MSG, take_message);
    app.on_event(WEVT_NEW_MSG, take_edit);
    app.on_event(WEVT_MSG_DELETED, delete_message);
}
