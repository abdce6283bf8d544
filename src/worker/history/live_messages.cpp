/*
 * Takes a message from the update stream to each row that shows it, and moves the cached state of
 * those rows forward on the way. A new message goes first to an open thread row, then to the
 * chat's main row with its forum topics, and last to the sub-row of the account's own chat. Topic
 * and row counters advance only when the message id is above the newest one known, so a message
 * that arrives twice is counted once. Edits and reactions take the separate path at the end and
 * touch no counters here.
 */
#include "worker/history/live_messages.h"

#include "worker/appearance/emoji_documents.h"
#include "worker/dialogs/rows.h"
#include "worker/history/emitter.h"
#include "worker/history/threads.h"
#include "worker/peers/forum_tables.h"
#include "worker/peers/message_facts.h"
#include "worker/request.h"
#include "worker/session/keep_alive.h"
#include "worker/text/formats.h"
#include "worker/text/previews.h"

#include <algorithm>

namespace {

bool creates_topic(const TlMessage& message) {
    return message.is_service && message.action_kind == TlActionKind::topic_create;
}

// Makes room by dropping the last row once the slot is full. The returned reference holds only
// until the rows are sorted or changed again.
TopicSummaryRow& add_topic_preview(ForumPreviewSlot& slot, const TlMessage& creation) {
    if (slot.rows.size() == ForumPreviewSlot::most_rows)
        slot.rows.pop_back();
    return slot.rows.emplace_back(TopicSummaryRow{.topic_id = creation.id, .title = wk_text_one_line(creation.text)});
}

/// The topics that a forum's row in the chat list names.
void advance_topic_preview(DialogIndex forum, int32_t topic_id, const TlMessage& message) {
    ForumPreviewSlot* slot = wk_forum_find_preview_slot(forum);
    if (!slot || !slot->loaded)
        return;
    const auto known = std::ranges::find(slot->rows, topic_id, &TopicSummaryRow::topic_id);
    // The title of a topic comes from the message that created it, so an ordinary message in an
    // unknown topic cannot make a row. It marks the slot for a refresh instead.
    if (known == slot->rows.end() && !creates_topic(message)) {
        slot->refresh_pending = true;
        return;
    }
    TopicSummaryRow& topic = known != slot->rows.end() ? *known : add_topic_preview(*slot, message);
    if (message.id <= topic.top_message_id)
        return;

    topic.top_message_id = message.id;
    topic.date = static_cast<int32_t>(message.date);
    // Writing in a topic counts as having read it up to one's own message. An incoming message
    // raises the count only if it lies above the read mark.
    if (message.out) {
        topic.read_inbox_max_id = message.id;
        topic.unread_count = 0;
    } else if (message.id > topic.read_inbox_max_id) {
        ++topic.unread_count;
    }
    // Sorting moves the rows, so `topic` must not be used after this.
    worker_sort_rows_by_date(slot->rows);
    if (const std::optional<TopicPreviews> previews = wk_text_topic_previews(forum))
        worker_post_event(WEVT_TOPIC_CHANGED, {.a = forum, .b = previews->unread_topics, .text = previews->text});
}

// Builds the record from the service message alone: its id becomes the topic's id, its text the
// title. The count and `top_message` are left for advance_shown_topic() to move on.
ForumTopicRecord* store_created_topic(DialogIndex forum, const TlMessage& creation) {
    ForumTopicRecord topic;
    topic.id = creation.id;
    topic.date = static_cast<int32_t>(creation.date);
    topic.flags = creation.out ? ForumTopicRecord::is_mine : 0;
    topic.title = creation.text;
    topic.icon_color = creation.value1;
    topic.icon_emoji_id = creation.action_ids[0];
    topic.from_id = creation.from;
    if (topic.icon_emoji_id != 0)
        wk_peer_topic_icon_docs({&topic, 1});
    return wk_topic_store(forum, topic);
}

void advance_shown_topic(DialogIndex forum, int32_t topic_id, const TlMessage& message) {
    // The topic table holds one forum at a time, and messages of other forums must not get into
    // it.
    if (wk_topic_table().forum != forum)
        return;
    ForumTopicRecord* topic = wk_topic_table().find(topic_id);
    if (!topic && creates_topic(message))
        topic = store_created_topic(forum, message);
    if (!topic || message.id <= topic->top_message)
        return;

    topic->top_message = message.id;
    if (message.out)
        topic->read_inbox_max_id = message.id;
    else if (message.id > topic->read_inbox_max_id)
        ++topic->unread_count;
    // The handlers run last, so that they see the topic with its new top message and count.
    worker_registry().on_topic_advanced.run(forum, *topic, message);
}

void emit_to_main_row(const TlMessage& message, DialogIndex dialog) {
    wk_text_preview_fetch_replies(dialog, {&message, 1});
    if (const int32_t topic_id = wk_msg_thread_id(message); topic_id > 0) {
        advance_topic_preview(dialog, topic_id, message);
        advance_shown_topic(dialog, topic_id, message);
    }
    // An older message that arrives late must not pull the row's top message back.
    if (DialogEntry* row = worker_dialog(dialog))
        row->top_message = std::max(row->top_message, message.id);
    emit(message, dialog, WEVT_HISTORY_MSG);
}

/// Returns whether the message is newer than all that the sub-row had.
bool count_in_sub_row(DialogEntry& row, const TlMessage& message) {
    if (message.id <= row.top_message)
        return false;
    row.top_message = message.id;
    // A negative value is not a count and stays as it is.
    if (row.thread_value >= 0)
        ++row.thread_value;
    return true;
}

bool is_joined(PeerRef peer) {
    const TlChat* chat = wk_peer_find_chat(peer);
    return chat && !chat->is_left;
}

} // namespace

void wk_hist_emit_new(const TlMessage& message) {
    const bool is_in_thread = wk_hist_emit_thread_rows(message);
    DialogIndex dialog = worker_dialog_index(message.peer);
    // Reading the comments of a chat that the account has not joined must not add that chat to the
    // list. The thread row already has the message.
    if (is_in_thread && dialog == no_dialog && !is_joined(message.peer))
        return;
    if (dialog == no_dialog)
        dialog = wk_dlg_index_for_peer(message.peer);
    worker_reset_silence();

    // A hidden row gets one refresh, and the message goes no further if the row is still hidden
    // after it. That also ends the way to the sub-row of the account's own chat.
    if (dialog != no_dialog && worker_dialog(dialog)->hidden) {
        wk_dlg_refresh(dialog);
        if (worker_dialog(dialog)->hidden)
            return;
    }
    if (dialog == no_dialog)
        emit(message, no_dialog, WEVT_HISTORY_MSG);
    else
        emit_to_main_row(message, dialog);
    wk_hist_emit_saved_sub(message, MessageChange::added);
}

bool wk_hist_emit_thread_rows(const TlMessage& message) {
    // Thread rows exist here for channels only; 0 stands for no thread and ends the search.
    const int32_t thread_id = message.peer.kind == PeerKind::channel ? wk_msg_thread_id(message) : 0;
    const DialogIndex dialog = thread_id != 0 ? worker_dialog_index_topic(message.peer, thread_id) : no_dialog;
    if (dialog == no_dialog)
        return false;

    wk_text_preview_fetch_replies(dialog, {&message, 1});
    emit(message, dialog, WEVT_HISTORY_MSG);
    // The message was already emitted above, so a repeated one is shown again but leaves the read
    // mark and the counters alone.
    if (DialogEntry& row = *worker_dialog(dialog); count_in_sub_row(row, message)) {
        if (message.out)
            row.read_inbox_max_id = message.id;
        wk_hist_counters(dialog, {CounterChange::replies, CounterChange::max_id, CounterChange::add_replies}, 1,
                         message.id);
    }
    return true;
}

void wk_hist_emit_saved_sub(const TlMessage& message, MessageChange change) {
    if (!wk_peer_is_self(message.peer))
        return;
    // A message without a saved peer belongs to the sub-chat of the account itself.
    const PeerRef subchat = message.saved_peer.kind != PeerKind::none ? message.saved_peer : message.peer;
    if (const DialogIndex dialog = worker_dialog_index_saved(subchat); dialog != no_dialog) {
        emit(message, dialog, change == MessageChange::edited ? WEVT_NEW_MSG : WEVT_HISTORY_MSG);
        DialogEntry& row = *worker_dialog(dialog);
        // Edits never count. The total is posted only when this message raised it and the row has
        // a count at all.
        if (change == MessageChange::added && count_in_sub_row(row, message) && row.thread_value >= 0)
            worker_post_event(WEVT_LIST_DONE, {.a = dialog, .b = row.thread_value});
    }
    // Goes out even when no sub-row is open, as the list of sub-chats may have changed all the
    // same.
    worker_post_event(WEVT_SAVED_DIALOGS_CHANGED);
}

void wk_hist_update_thread_msg(const TlMessage& message, ThreadUpdate update) {
    // Goes to every sub-row listed for the chat, with the thread's starting message worked out for
    // each row separately.
    for (const DialogIndex dialog : worker_dialog_sub_rows(message.peer)) {
        if (update == ThreadUpdate::reactions_only)
            wk_hist_post_reactions(message, dialog);
        else
            emit(message, dialog, WEVT_NEW_MSG, {.thread_root = worker_thread_update_starter(dialog, message)});
    }
}
