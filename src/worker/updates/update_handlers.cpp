/*
 * Applies updates one at a time to the worker's tables and tells the GUI what changed.
 * worker_apply_update finds the main row of the update's peer, matches the kind against the
 * handlers table, and calls the handler if the row it needs is there. New messages end in
 * worker_apply_new_message, which can also be called directly and which skips a message whose
 * address it still remembers. Where an update says only that something is out of date, the handler
 * asks the service, at once or through the follow-ups, or passes the news on.
 */
#include "worker/updates/update_handlers.h"

#include "api/dialogs.h"
#include "api/history.h"
#include "mtproto/send_options.h"
#include "tl/flag_bits.h"
#include "tl/update.h"
#include "worker/contacts/contacts.h"
#include "worker/dialogs/chat_list.h"
#include "worker/dialogs/folders.h"
#include "worker/dialogs/rows.h"
#include "worker/dialogs/settings.h"
#include "worker/history/emitter.h"
#include "worker/history/live_messages.h"
#include "worker/lists/message_lists.h"
#include "worker/outbox/drafts.h"
#include "worker/peers/forum_tables.h"
#include "worker/peers/records.h"
#include "worker/protocol/payments.h"
#include "worker/request.h"
#include "worker/session/presence.h"
#include "worker/text/formats.h"
#include "worker/updates/follow_ups.h"

#include <algorithm>
#include <deque>
#include <set>

namespace {

// Twice what the event ring holds, so a message is still known after a full ring of others has
// gone by.
constexpr size_t most_applied_messages = 2 * UpdateEventRing::capacity;
constexpr size_t typing_name_size = 48;
// Not zero, because a topic's row reads zero as having no mute value of its own and keeps the
// forum's.
constexpr int32_t topic_not_muted = -1;

// Zero stands for everything outside channels. Private chats and basic groups number their
// messages in one common sequence, while each channel has its own, so this value and a message id
// together name one message.
uint64_t channel_of(PeerRef peer) {
    return peer.kind == PeerKind::channel ? peer.id : 0;
}

// Remembers the latest messages by address. The set answers whether one is known and the queue
// keeps the order of arrival; both must hold the same addresses, or one would be forgotten too
// early or never.
class AppliedMessages {
public:
    /// False for one that was noted before.
    bool note(const TlMessage& message) {
        const Address address{channel_of(message.peer), message.id};
        // A repeat returns before the queue is touched, so it neither adds a second entry nor
        // makes the first one younger.
        if (!m_known.insert(address).second)
            return false;
        m_in_order.push_back(address);
        // Each call adds at most one address, so dropping the single oldest one is enough to keep
        // the limit. It is erased from the set while the queue can still name it.
        if (m_in_order.size() > most_applied_messages) {
            m_known.erase(m_in_order.front());
            m_in_order.pop_front();
        }
        return true;
    }

private:
    using Address = std::pair<uint64_t, int32_t>;

    std::set<Address> m_known;
    std::deque<Address> m_in_order;
};

// One memory for each thread, shared by pushed messages and those from a difference.
thread_local AppliedMessages applied_messages;

/// An update with the main row of its peer.
struct Update : UpdateEvent {
    // Stays no_dialog for a peer without a row. row() does not check for this, so a handler that
    // calls it must be listed with Needs::row.
    DialogIndex dialog = no_dialog;

    DialogEntry& row() const { return *worker_dialog(dialog); }
};

// Messages

void new_message(const Update& update) {
    worker_apply_new_message(update.message);
}

// The edit goes out under the same event as a new message. Three places may show the message: an
// open thread, the main chat and a saved sub-chat, and each is told by its own call. Outside
// channels the dialog may be no_dialog.
void edited_message(const Update& update) {
    wk_hist_update_thread_msg(update.message, ThreadUpdate::whole_message);
    emit(update.message, update.dialog, WEVT_NEW_MSG);
    wk_hist_emit_saved_sub(update.message, MessageChange::edited);
}

void reactions_changed(const Update& update) {
    wk_hist_update_thread_msg(update.message, ThreadUpdate::reactions_only);
    wk_hist_post_reactions(update.message, update.dialog);
}

// The record is only a carrier for the poll: it has the message's id, the poll flag and the poll
// block, and no text. The dialog may be no_dialog, as this handler needs no row.
void poll_changed(const Update& update) {
    auto record = wk_hist_chatmsg_new_text(update.message.id, 0, 0, MessageFlag::poll, {}, {});
    record->poll = wk_text_poll_block(update.message.poll);
    worker_post_event(WEVT_POLL_UPDATE, {.a = update.dialog, .data = std::move(record)});
}

void views_changed(const Update& update) {
    worker_post_event(WEVT_VIEWS, {.a = update.dialog, .b = update.message.id, .rc = update.message.views});
}

void post_deletions(DialogIndex dialog, std::span<const int32_t> ids) {
    for (const int32_t id : ids)
        worker_post_event(WEVT_MSG_DELETED, {.a = dialog, .rc = id});
}

// A deletion outside channels does not name its chat, so the open saved sub-chat is counted anew.
// A count that falls from 5 to 4 posts WEVT_LIST_DONE with 4, one that falls from 1 to 0 posts
// WEVT_UPDATE_SUBCHAT_EMPTY, and an unchanged one posts nothing.
void recount_open_subchat() {
    const DialogIndex dialog = worker_open_saved_subchat();
    const auto peer = request_peer(dialog);
    if (!peer)
        return;
    const bool counted = stage_get_history(main_connection(), *peer, 0, 0, 1) == HistoryResult::ok;
    // This reads what the history request has just left behind, so no other history request may
    // come between the two.
    const int32_t count = history_total_count();
    // The exchange is evaluated last, so a failed request or a negative count does not overwrite
    // the stored value.
    if (counted && count >= 0 && std::exchange(worker_dialog(dialog)->thread_value, count) != count)
        worker_post_event(count > 0 ? WEVT_LIST_DONE : WEVT_UPDATE_SUBCHAT_EMPTY, {.a = dialog, .b = count});
}

/// Those that have lost their last message, which their preview shows, or the root of their thread.
void refresh_rows_after_deletion(uint64_t channel_id, std::span<const int32_t> ids) {
    const auto is_deleted = [&](int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    for (DialogIndex dialog = 0; dialog < worker_dialog_count(); ++dialog) {
        const DialogEntry& row = *worker_dialog(dialog);
        // If messages 7 and 9 are deleted, a main row whose top message is 9 is refreshed and one
        // whose top message is 10 is not. A sub-row with thread 7 is refreshed whatever its newest
        // message is.
        const int32_t essential_id = row.is_main_row() ? row.top_message : row.thread_id;
        // For a deletion outside channels both ids are 0, so all rows outside channels are
        // compared. Their common numbering keeps the message id from matching a message of another
        // chat.
        if (channel_of(row.peer) == channel_id && !row.hidden && is_deleted(essential_id))
            worker_refresh_row_later(dialog);
    }
}

// In a channel the ids are posted for each sub-row and then for the main row, since the same
// message can be shown in both. Outside channels they go out once with no_dialog, and the saved
// chats, which may have lost messages too, are recounted or reported as changed.
void messages_deleted(const Update& update) {
    if (update.in_channel) {
        const PeerRef channel = channel_ref(update.channel_id);
        for (const DialogIndex sub_row : worker_dialog_sub_rows(channel))
            post_deletions(sub_row, update.ids);
        post_deletions(worker_dialog_index(channel), update.ids);
    } else {
        post_deletions(no_dialog, update.ids);
        recount_open_subchat();
        worker_post_event(WEVT_SAVED_DIALOGS_CHANGED);
    }
    refresh_rows_after_deletion(update.in_channel ? update.channel_id : 0, update.ids);
}

/// A new name comes with the service message about it, pushed or caught up: the chat's record and its row follow.
void take_new_title(DialogIndex dialog, const TlMessage& message) {
    const bool renames = message.is_service && message.action_kind == TlActionKind::edit_title;
    TlChat* chat = renames && dialog != no_dialog ? worker_find_dialog_chat(message.peer) : nullptr;
    // An equal title ends here, so the row is not posted again when the record already has the new
    // name.
    if (!chat || message.text.empty() || chat->title == message.text)
        return;
    chat->title = message.text;
    wk_dlg_post_row(dialog);
}

// Reading

void raise_read_outbox(DialogIndex dialog, int32_t max_id) {
    // The dialog must be valid. The mark only rises: after 120, a late update with 100 is dropped,
    // so messages already shown as read do not become unread again.
    DialogEntry& row = *worker_dialog(dialog);
    if (max_id <= row.read_outbox_max_id)
        return;
    row.read_outbox_max_id = max_id;
    worker_post_event(WEVT_READ_OUTBOX, {.a = dialog, .b = max_id});
}

void outbox_read(const Update& update) {
    raise_read_outbox(update.dialog, update.value);
}

void inbox_read(const Update& update) {
    DialogEntry& row = update.row();
    // Unlike the outbox mark, an equal value is let through, because the unread count can change
    // while the mark stays where it was. Only a lower mark is taken as out of date, and its count
    // is dropped with it.
    if (update.value < row.read_inbox_max_id)
        return;
    row.read_inbox_max_id = update.value;
    // The update brings the count itself in flag_a; a negative one is stored as zero.
    row.unread_count = std::max(update.flag_a, 0);
    worker_post_event(WEVT_READ_INBOX, {.a = update.dialog, .b = row.unread_count});
}

// The record carries just the post's id and the new read mark, and CounterChange::read_id tells
// the receiver which of its fields counts.
void post_comments_read(DialogIndex channel, int32_t post_id, int32_t max_id) {
    auto record = wk_hist_chatmsg_new_text(post_id, 0, 0, {}, {}, {});
    record->replies_read_id = max_id;
    worker_post_event(WEVT_MSG_COUNTERS, {.a = channel, .b = CounterChange::read_id, .data = std::move(record)});
}

// One update can concern three places: the thread opened as a sub-row, the topic in its forum, and
// the channel post whose comments these are. Each is looked up by itself, and a missing one does
// not stop the others. For the outbox only the sub-row is touched.
void discussion_read(const Update& update) {
    const int32_t thread_id = update.value;
    const int32_t max_id = update.flag_a;
    const DialogIndex thread = worker_dialog_index_topic(update.peer, thread_id);
    if (const bool is_outbox = update.flag_b != 0; is_outbox) {
        if (thread != no_dialog)
            raise_read_outbox(thread, max_id);
        return;
    }

    // The larger of the two marks is kept, so an update that arrives late cannot move the thread
    // back.
    if (DialogEntry* row = worker_dialog(thread))
        row->read_inbox_max_id = std::max(row->read_inbox_max_id, max_id);
    if (update.dialog != no_dialog)
        worker_registry().on_topic_read.run(update.dialog, thread_id, max_id);
    // peer2 and value2 name the channel and its post. Without a row for that channel there is no
    // post to tell about.
    if (const DialogIndex channel = worker_dialog_index(update.peer2); channel != no_dialog)
        post_comments_read(channel, update.value2, max_id);
}

/// Outside channels the update does not say which chat the messages are in.
void contents_read(const Update& update) {
    const uint64_t channel_id = channel_of(update.peer);
    for (const int32_t id : update.ids)
        worker_post_event(WEVT_CONTENTS_READ, {.a = channel_id != 0 ? update.dialog : no_dialog, .b = id});
    // The update does not say whether the messages read held mentions, so rows that still count
    // some are asked about. In a channel that is its own main row; outside channels it is each
    // main row with unread mentions, as the chat is unknown.
    for (DialogIndex dialog = 0; dialog < worker_dialog_count(); ++dialog) {
        const DialogEntry& row = *worker_dialog(dialog);
        if (row.is_main_row() && channel_of(row.peer) == channel_id && row.unread_mentions_count > 0)
            worker_recount_mentions_later(dialog);
    }
}

// People

void user_status(const Update& update) {
    const TlUserStatus status{static_cast<UserStatusKind>(update.flag_a), static_cast<uint32_t>(update.flag_b)};
    worker_registry().on_user_status.run(update.peer.id, status);
}

void user_changed(const Update& update) {
    worker_refresh_user_later(update.peer.id);
}

// The event goes out even when the sender is not a known user, with an empty name.
void typing(const Update& update) {
    const TlUser* user = update.from.kind == PeerKind::user ? wk_peer_find_user(update.from.id) : nullptr;
    const CVText name = user ? wk_text_one_line(user->first_name, typing_name_size) : CVText();
    worker_post_event(WEVT_TYPING, {.a = update.dialog, .b = update.flag_a, .text = name});
    // This action only ends an earlier one, so it is passed on but not taken as a sign that the
    // sender is online.
    if (static_cast<ChatAction>(update.flag_a) == ChatAction::none)
        return;

    // worker_set_sender_online takes a message, so one is made up with nothing but the chat and
    // the sender.
    TlMessage sign_of_life;
    sign_of_life.peer = update.peer;
    sign_of_life.from = update.from;
    sign_of_life.has_from = update.from.kind != PeerKind::none;
    worker_set_sender_online(sign_of_life);
}

void blocked(const Update& update) {
    // A user can be blocked without having a row, and update.dialog would then be no_dialog, so
    // users get their index from wk_dlg_index_for_user.
    const DialogIndex dialog =
        update.peer.kind == PeerKind::user ? wk_dlg_index_for_user(update.peer.id) : update.dialog;
    wk_chat_peer_row(dialog, update.flag_a != 0 ? BlockChange::blocked : Flags<BlockChange>());
}

// The amount has 64 bits and travels as decimal text, while flag_a goes along as a number.
void stars_balance(const Update& update) {
    worker_post_event(
        WCMD_SEND_PAYMENT,
        {.a = CardPaymentStep::new_balance, .b = update.flag_a, .text = worker_i64_to_dec(update.amount)});
}

// The chat list

void chat_changed(const Update& update) {
    // A chat that has no row yet gets its index from wk_dlg_index_for_peer, so this handler works
    // without one.
    wk_dlg_refresh(update.dialog != no_dialog ? update.dialog : wk_dlg_index_for_peer(update.peer));
}

void dialog_pinned(const Update& update) {
    update.row().is_pinned = update.flag_a != 0;
    worker_post_event(WEVT_DIALOG_PINNED, {.a = update.dialog, .b = update.row().is_pinned});
}

// Takes the pins off one whole list, and a dialog_pinned update that comes after it can set them
// again. Handled in the other order, the new pins would be lost.
void pinned_order_follows(const Update& update) {
    const bool of_archive = update.flag_b == archive_folder;
    for (DialogEntry& row : main_connection().dialogs) {
        // There are two lists here, the archive and all the rest. Comparing the two answers picks
        // archived rows for the archive and rows of any other folder for the main list.
        if ((row.folder_id == archive_folder) == of_archive)
            row.is_pinned = false;
    }
    worker_post_event(WEVT_DIALOG_PINNED, {.a = no_dialog, .b = of_archive});
}

void folder_changed(const Update& update) {
    worker_dialog_flag_changed(update.dialog, update.flag_b == archive_folder);
}

void notify_settings(const Update& update) {
    worker_dialog_mute_changed(update.dialog, update.flag_b);
}

void history_ttl(const Update& update) {
    worker_dialog_field_changed(update.dialog, update.flag_b);
}

// The new value is stored and compared in one step, so a repeated update stays silent. `stored` is
// a field of the update's own row, which is why both callers need that row.
void store_switch(const Update& update, bool& stored, WorkerCode code) {
    if (const bool on = update.flag_a != 0; std::exchange(stored, on) != on)
        worker_post_event(code, {.a = update.dialog, .b = on});
}

void unread_mark(const Update& update) {
    store_switch(update, update.row().unread_mark, WEVT_MARKED_UNREAD);
}

void forum_view(const Update& update) {
    store_switch(update, update.row().view_forum_as_messages, WCMD_FORUM_AS_MESSAGES);
}

/// A save of this program's that the service took after the user's next word is not the chat's draft.
void draft(const Update& update) {
    // This has to come before the row is changed, or the late text would replace the newer one.
    if (wk_draft_taken_late(update.row().peer, update.row().thread_id, update.text))
        return;
    // The row keeps only as much as a chat list row can show, cut without splitting a character,
    // while the event below carries the whole text. An empty text clears the draft in both.
    update.row().draft_text = cut_utf8(update.text, decltype(ChatListRow::draft)::capacity);
    update.row().draft_date = update.date;
    const CVText text = txt_from_utf8(update.text, {TextFlag::multi_line, TextFlag::keep_formatting});
    worker_post_event(WEVT_DRAFT, {.a = update.dialog, .b = update.date, .long_text = text});
}

// Lists that are out of date

void filters_changed(const Update&) {
    wk_dlg_get_filters();
}

void pinned_messages(const Update& update) {
    wk_hist_search_filter(update.dialog, 0);
}

void scheduled_changed(const Update& update) {
    worker_reload_scheduled_later(update.dialog);
}

void welcome_changed(const Update& update) {
    worker_post_event(WEVT_UPDATE_WELCOME, {.a = update.dialog});
}

void saved_pinned_changed(const Update&) {
    worker_post_event(WEVT_SAVED_DIALOGS_CHANGED);
}

// Forum topics

int32_t topic_mute_value(int32_t mute_until) {
    // Turns the service's zero into -1 and leaves other values alone: 0 gives -1, 1700000000 stays
    // 1700000000.
    return mute_until != 0 ? mute_until : topic_not_muted;
}

// Changes the record for three settings and ignores the rest. The closed flag is touched only if
// the value says that it gives the state; otherwise a change of something else would reopen a
// closed topic.
void change_topic(ForumTopicRecord& topic, TlPeerSetting setting, int32_t value) {
    const auto set_flag = [&](uint32_t flag, bool on) { topic.flags = on ? topic.flags | flag : topic.flags & ~flag; };
    if (setting == TlPeerSetting::topic_pinned)
        set_flag(ForumTopicRecord::is_pinned, value != 0);
    else if (setting == TlPeerSetting::topic_changed && (value & TlUpdate::topic_state_given))
        set_flag(ForumTopicRecord::is_closed, value & TlUpdate::topic_closed);
    else if (setting == TlPeerSetting::topic_muted)
        topic.mute_until = topic_mute_value(value);
}

void peer_setting(const Update& update) {
    const auto setting = static_cast<TlPeerSetting>(update.flag_a);
    const int32_t topic_id = update.value;
    const int32_t value = update.flag_b;
    DialogEntry* topic_row = worker_dialog(worker_dialog_index_topic(update.peer, topic_id));
    // Done before the forum is compared, because a topic can be open as a chat while the topic
    // table holds another forum.
    if (topic_row && setting == TlPeerSetting::topic_muted)
        topic_row->mute_until = topic_mute_value(value);
    if (wk_topic_table().forum != update.dialog)
        return;

    // A new order or look cannot be worked out from the value, so the listeners are told that the
    // whole list is stale. The record is left as it is, even if the same value also gives the
    // closed state.
    const bool look_changed = setting == TlPeerSetting::topic_changed && (value & TlUpdate::topic_look_changed);
    if (setting == TlPeerSetting::topic_order || look_changed)
        return worker_registry().on_topics_stale.run(update.dialog);

    ForumTopicRecord* topic = wk_topic_table().find(topic_id);
    if (!topic)
        return;
    // These are the two fields that change_topic can alter. Comparing them before and after keeps
    // a setting that was already in force from being announced again.
    const std::pair before{topic->flags, topic->mute_until};
    change_topic(*topic, setting, value);
    if (before != std::pair{topic->flags, topic->mute_until})
        worker_registry().on_topic_setting_changed.run(update.dialog, *topic);
}

/// The topic's record keeps the start of its draft, like a chat's row; a topic opened as a chat gets it whole.
void topic_draft(const Update& update) {
    if (wk_draft_taken_late(update.peer, update.value, update.text))
        return;
    // The topic's record and its sub-row are independent: either can exist without the other, so
    // both are tried. Changing the record posts nothing; the event below is for the sub-row alone.
    if (wk_topic_table().forum == update.dialog) {
        if (ForumTopicRecord* topic = wk_topic_table().find(update.value)) {
            topic->draft_text = cut_utf8(update.text, decltype(ChatListRow::draft)::capacity);
            topic->draft_date = update.date;
        }
    }
    const DialogIndex sub_row = worker_dialog_index_topic(update.peer, update.value);
    if (DialogEntry* entry = worker_dialog(sub_row)) {
        entry->draft_text = cut_utf8(update.text, decltype(ChatListRow::draft)::capacity);
        entry->draft_date = update.date;
        const CVText text = txt_from_utf8(update.text, {TextFlag::multi_line, TextFlag::keep_formatting});
        worker_post_event(WEVT_DRAFT, {.a = sub_row, .b = update.date, .long_text = text});
    }
}

/// Without what it needs, an update is dropped.
enum class Needs { nothing, row, row_if_channel };

// Ties a kind of update to its handler and to the row that must exist before the handler may run.
struct Handler {
    UpdateEventKind kind;
    Needs needs;
    void (*apply)(const Update&);
};

// Each kind stands here once, and a kind that is not listed has no effect. The search does not
// stop at a match, so a second entry for a kind would run as well. A handler that uses row() must
// have Needs::row.
constexpr Handler handlers[] = {
    {UpdateEventKind::new_message, Needs::nothing, new_message},
    {UpdateEventKind::edited_message, Needs::row_if_channel, edited_message},
    {UpdateEventKind::messages_deleted, Needs::nothing, messages_deleted},
    {UpdateEventKind::outbox_read, Needs::row, outbox_read},
    {UpdateEventKind::user_status, Needs::nothing, user_status},
    {UpdateEventKind::typing, Needs::row, typing},
    {UpdateEventKind::reactions_changed, Needs::row_if_channel, reactions_changed},
    {UpdateEventKind::chat_changed, Needs::nothing, chat_changed},
    {UpdateEventKind::poll_changed, Needs::nothing, poll_changed},
    {UpdateEventKind::dialog_pinned, Needs::row, dialog_pinned},
    {UpdateEventKind::pinned_order_follows, Needs::nothing, pinned_order_follows},
    {UpdateEventKind::folder_changed, Needs::row, folder_changed},
    {UpdateEventKind::notify_settings, Needs::row, notify_settings},
    {UpdateEventKind::unread_mark, Needs::row, unread_mark},
    {UpdateEventKind::pinned_messages, Needs::row, pinned_messages},
    {UpdateEventKind::draft, Needs::row, draft},
    {UpdateEventKind::filters_changed, Needs::nothing, filters_changed},
    {UpdateEventKind::views_changed, Needs::row, views_changed},
    {UpdateEventKind::scheduled_changed, Needs::row, scheduled_changed},
    {UpdateEventKind::user_changed, Needs::nothing, user_changed},
    {UpdateEventKind::discussion_read, Needs::nothing, discussion_read},
    {UpdateEventKind::inbox_read, Needs::row, inbox_read},
    {UpdateEventKind::contents_read, Needs::row_if_channel, contents_read},
    {UpdateEventKind::forum_view, Needs::row, forum_view},
    {UpdateEventKind::peer_setting, Needs::row, peer_setting},
    {UpdateEventKind::stars_balance, Needs::nothing, stars_balance},
    {UpdateEventKind::history_ttl, Needs::row, history_ttl},
    {UpdateEventKind::welcome_changed, Needs::row, welcome_changed},
    {UpdateEventKind::saved_pinned_changed, Needs::nothing, saved_pinned_changed},
    {UpdateEventKind::blocked, Needs::nothing, blocked},
    {UpdateEventKind::topic_draft, Needs::row, topic_draft},
};

// row_if_channel lets an update outside channels through without a row, since its message ids are
// enough to find the message. An edit in a channel without a row is dropped, while one in a
// private chat without a row is applied with no_dialog.
bool has_what_it_needs(const Update& update, Needs needs) {
    const bool needs_row = needs == Needs::row || (needs == Needs::row_if_channel && channel_of(update.peer) != 0);
    return !needs_row || update.dialog != no_dialog;
}

} // namespace

void worker_apply_update(const UpdateEvent& event) {
    // The row is looked up once, before any handler runs. A handler that deals with a thread or a
    // topic finds that sub-row itself.
    const Update update{event, worker_dialog_index(event.peer)};
    for (const Handler& handler : handlers) {
        if (handler.kind == update.kind && has_what_it_needs(update, handler.needs))
            handler.apply(update);
    }
    api_set_reply_to(0); // A request about a sub-row leaves its thread behind.
}

void worker_apply_new_message(const TlMessage& message) {
    // The same message can be pushed and also come in a difference. Without this check it would be
    // shown twice, and its mention counted twice.
    if (!applied_messages.note(message))
        return;

    const DialogIndex dialog = worker_dialog_index(message.peer);
    if (!message.out) {
        constexpr uint32_t unread_mention = tl_flag::message::mentioned | tl_flag::message::media_unread;
        // Both bits must be set: a mention whose content was already read, or unread media without
        // a mention, does not add to the count.
        if (DialogEntry* row = worker_dialog(dialog); row && (message.flags & unread_mention) == unread_mention)
            ++row->unread_mentions_count;
        worker_set_sender_online(message);
    }
    if (message.action_kind == TlActionKind::set_messages_ttl)
        worker_dialog_field_changed(dialog, message.value1);
    // Comes before the message is emitted, so the chat's record already has its new name by then.
    take_new_title(dialog, message);
    wk_hist_emit_new(message);
}

// After this, a message that was applied before counts as new again.
void worker_forget_applied_messages() {
    applied_messages = {};
}

// Tells whether two ids can be compared at all, which the merging of a difference relies on to see
// which message is later. Message 50 of a private chat and 60 of a basic group can be compared; 50
// and 60 of two different channels cannot.
bool share_message_ids(const TlMessage& one, const TlMessage& other) {
    return channel_of(one.peer) == channel_of(other.peer);
}
