// What has been read, by the user or by the other side: ticks, unread counts, mentions and the views of posts.

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/parts.h"
#include "gui/session/shell/main_window_access.h"

namespace {

constexpr size_t most_view_count_ids = 100;

ChatView& view() {
    return *main_window().chat_view;
}

void count_mention_as_read(DialogIndex chat) {
    ChatListRow* row = gui_chat_row(chat);
    // Keeps the count from falling below 0.
    if (!row || row->unread_mentions <= 0)
        return;
    --row->unread_mentions;
    gui_row_changed(*row);
}

void note_read_outbox(WorkerMsg& event) {
    ChatListRow* row = gui_chat_row(event.a);
    // The mark only moves up: with 120 on the row, an event for 100 changes nothing.
    if (row && row->read_outbox_max_id < event.b) {
        row->read_outbox_max_id = event.b;
        gui_row_changed(*row);
    }
    // The row's mark may be higher than the event's, so the view gets that one; the event's id
    // serves when the chat has no row.
    if (gui_is_current_chat(event.a))
        view().set(MUIA_ChatView_ReadMaxId, row ? row->read_outbox_max_id : event.b);
}

void note_read_inbox(WorkerMsg& event) {
    ChatListRow* row = gui_chat_row(event.a);
    const int32_t unread = event.b;
    if (!row || row->has(RowFlag2::forum) || unread == row->unread_count)
        return;
    // A higher count is ignored while the user is at the newest messages, so the row does not show
    // as unread what is already in sight. A lower count is still taken.
    if (unread > row->unread_count && is_following(row->id))
        return;
    row->unread_count = unread;
    if (unread == 0)
        chat_read(*row);
    gui_row_changed(*row);
}

void note_unread_mentions(WorkerMsg& event) {
    if (ChatListRow* row = gui_chat_row(event.a)) {
        // Here `rc` carries the number of mentions, and `b` the message to go to, or 0 for none.
        row->unread_mentions = event.rc;
        gui_row_changed(*row);
    }
    if (event.b != 0 && gui_is_current_chat(event.a))
        gui_jump_to_message(event.b);
}

void note_mention_read(WorkerMsg& event) {
    const auto stored = gui_msglist_find(event.a, event.b);
    // A flag already cleared by `gui_mark_visible_mentions_read` ends it here, so the same mention
    // is not counted down twice.
    if (!stored || !stored->record()->flags.has(MessageFlag::unread_mention))
        return;
    stored->record()->flags.clear(MessageFlag::unread_mention);
    // Takes the chat from the search, since the event may not name one.
    count_mention_as_read(stored->chat);
}

void follow_visible_range() {
    gui_mark_visible_mentions_read();
    if (const int32_t visible_to = view().get(MUIA_ChatView_VisibleTo); visible_to > 0)
        visible_range_changed(visible_to);
}

void listen_to_view() {
    // Both ends raise the same id, so a change at either one is enough to run
    // `follow_visible_range`.
    view().on(MUIA_ChatView_VisibleFrom, raises(RID_CHATVIEW_VISIBLE_RANGE));
    view().on(MUIA_ChatView_VisibleTo, raises(RID_CHATVIEW_VISIBLE_RANGE));
}

} // namespace

void register_read_marks(Registry& app) {
    // Waits for the main window to be built, because `view()` dereferences its chat view.
    app.on_build(Rank::main_window_parts, listen_to_view);
    app.on_id(RID_CHATVIEW_VISIBLE_RANGE, follow_visible_range);
    app.on_event(WEVT_READ_OUTBOX, note_read_outbox);
    app.on_event(WEVT_READ_INBOX, note_read_inbox);
    app.on_event(WEVT_UNREAD_MENTIONS, note_unread_mentions);
    app.on_event(WEVT_CONTENTS_READ, note_mention_read);
    app.on(read_wanted, gui_read_chat_if_active);
}

bool gui_user_is_looking() {
    return is_active(main_window().win_main) && !gui_is_locked() && !gui_login_page_shown();
}

/// The open chat is read once its messages are on screen: before its history has come the user has seen nothing.
void gui_read_chat_if_active(DialogIndex chat) {
    ChatListRow* row = gui_chat_row(chat);
    const ChatMsgList* list = gui_msglist_get(chat);
    const bool is_open = gui_is_current_chat(chat) && list;
    // This check and the next apply to the open chat alone. For a chat that is not open both are
    // false, and it is read if it has a row and the user is looking.
    const bool shows_nothing_yet = is_open && (!list->history_loaded || list->history_pending);
    const bool reads_older_messages = is_open && list->detached;
    if (row && !shows_nothing_yet && !reads_older_messages && gui_user_is_looking())
        gui_read_chat(*row);
}

bool is_following(DialogIndex chat) {
    // The end of a detached list is not the end of the chat, so being scrolled down is not enough.
    return gui_is_current_chat(chat) && gui_user_is_looking() && view().get(MUIA_ChatView_AtEnd)
           && !gui_msglist_get(chat)->detached;
}

void gui_mark_visible_mentions_read() {
    const DialogIndex chat = gui_current_chat();
    const ChatMsgList* list = gui_msglist_get(chat);
    const int32_t from = view().get(MUIA_ChatView_VisibleFrom);
    const int32_t to = view().get(MUIA_ChatView_VisibleTo);
    // A `from` of 0 is taken as nothing in sight.
    if (!list || !gui_user_is_looking() || from == 0)
        return;
    for (const MessageRecord& record : list->records) {
        // The upper end is left out: from 10 to 20 covers the ids 10 to 19.
        if (!record->flags.has(MessageFlag::unread_mention) || record->id < from || record->id >= to)
            continue;
        // Cleared before the command goes out, so that a later `WEVT_CONTENTS_READ` for this
        // message finds nothing left to count.
        record->flags.clear(MessageFlag::unread_mention);
        if (gui_send_cmd(WCMD_UNREAD_MENTIONS_FROM, chat, record->id))
            count_mention_as_read(chat);
    }
}

void gui_request_view_counts() {
    ChatMsgList* list = gui_msglist_get(gui_current_chat());
    if (!list || list->kind != PeerKind::channel || !gui_user_is_looking())
        return;
    MessageIdList wanted;
    // Starts at the newest post. At 100 ids the loop stops before it touches `viewed_ids`, so the
    // older posts stay open for a later call.
    for (size_t position = list->records.size(); position-- > 0 && wanted.ids.size() < most_view_count_ids;) {
        const CVChatMsg& post = *list->records[position];
        // The insertion stands last, so only posts that pass the other tests are noted as asked
        // for. It fails for an id already noted, which keeps each post to one request. Outbox
        // records, with ids below 0, are left out.
        if (post.views >= 0 && post.id > 0 && list->viewed_ids.insert(post.id).second)
            wanted.ids.push_back(post.id);
    }
    if (!wanted.ids.empty())
        gui_send_cmd_block(WCMD_GET_VIEWS, gui_current_chat(), 0, attach(std::move(wanted)));
}
