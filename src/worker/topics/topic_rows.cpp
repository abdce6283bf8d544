/*
 * Builds chat list rows for forum topics and opened threads and hands them to the GUI as events. A
 * topic's row starts as the row of its forum, loses the state of the forum's own place in the
 * list, and then takes the topic's fields, so the clearing has to come before the overlay. A
 * thread's row is supplied by the caller and goes through the same clearing before it gets its
 * sub-row's identity. The finished row is moved into the event that carries it.
 */
#include "worker/topics/topic_rows.h"

#include "api/saved_dialogs.h"
#include "worker/dialogs/rows.h"
#include "worker/peers/documents.h"
#include "worker/peers/forum_tables.h"
#include "worker/request.h"

namespace {

// Keeps the low 24 bits of a colour: 0xFF6FB9F0 becomes 0x6FB9F0.
constexpr uint32_t rgb_mask = 0xFFFFFF;

constexpr std::pair<uint32_t, RowFlag2> topic_flags[] = {
    {ForumTopicRecord::is_closed, RowFlag2::topic_closed},
    {ForumTopicRecord::is_pinned, RowFlag2::topic_pinned},
    {ForumTopicRecord::is_hidden, RowFlag2::topic_hidden},
    {ForumTopicRecord::is_mine, RowFlag2::topic_mine},
};

/// What belongs to the parent's place in the chat list.
void clear_list_state(ChatListRow& row) {
    for (const RowFlag flag : {RowFlag::archived, RowFlag::pinned, RowFlag::marked_unread})
        row.flags.set(flag, false);
    row.unread_count = 0;
    row.unread_mentions = 0;
    row.draft = {};
    row.draft_date = 0;
}

// An empty draft leaves the row as it is, so clear_list_state has to run first or the parent's
// draft would stay.
void set_topic_draft(ChatListRow& row, const ForumTopicRecord& topic) {
    if (topic.draft_text.empty())
        return;
    row.draft = txt_from_utf8(topic.draft_text, {TextFlag::multi_line, TextFlag::keep_formatting});
    row.draft_date = static_cast<UnixTime>(topic.draft_date);
}

} // namespace

// The table belongs to one forum at a time, so the forum is compared before the id is looked up in
// it.
ForumTopicRecord* wk_forum_find_topic(DialogIndex forum, int32_t topic_id) {
    TopicTable& table = wk_topic_table();
    return table.forum == forum ? table.find(topic_id) : nullptr;
}

std::unique_ptr<ChatListRow> wk_forum_topic_row(DialogIndex forum, const ForumTopicRecord& topic,
                                                const TlMessage* newest) {
    const MessageSummary summary = newest ? api_copy_message_summary(*newest) : MessageSummary{};
    auto row = wk_dlg_build_row(forum, newest ? &summary : nullptr);
    clear_list_state(*row);
    // The forum's own pin has just been cleared; this one is the topic's.
    row->flags.set(RowFlag::pinned, (topic.flags & ForumTopicRecord::is_pinned) != 0);
    row->flags2.set(RowFlag2::topic);
    row->flags2.set(RowFlag2::topic_has_icon, topic.icon_emoji_id != 0);
    for (const auto& [bit, flag] : topic_flags)
        row->flags2.set(flag, (topic.flags & bit) != 0);

    row->topic_id = topic.id;
    row->topic_icon_color = static_cast<uint32_t>(topic.icon_color) & rgb_mask;
    row->topic_icon_key = worker_emoji_doc_handle(topic.icon_emoji_id).value_or(0);
    row->title = txt_from_utf8(topic.title);
    row->unread_count = topic.unread_count;
    row->unread_mentions = topic.unread_mentions_count;
    row->read_outbox_max_id = topic.read_outbox_max_id;
    // Zero leaves the mute value that the forum's row came with. An unmuted topic is stored as -1
    // by the update handlers, which is not zero and so replaces it.
    if (topic.mute_until != 0)
        row->mute_until = static_cast<UnixTime>(topic.mute_until);
    set_topic_draft(*row, topic);
    // With no message to summarize, the date and the top message come from the topic's record.
    if (!newest) {
        row->top_date = static_cast<UnixTime>(topic.date);
        row->top_message_id = topic.top_message;
    }
    return row;
}

void wk_forum_post_topic(DialogIndex forum, const ForumTopicRecord& topic, TopicRowCause cause,
                         const TlMessage* newest) {
    worker_post_event(WEVT_TOPIC_ROW, {.a = forum, .rc = cause, .data = wk_forum_topic_row(forum, topic, newest)});
}

// The sub-row must exist, since its entry is read without a check.
void wk_chat_post_thread(DialogIndex sub_row, std::unique_ptr<ChatListRow> row, int32_t shown_message,
                         const ForumTopicRecord* topic) {
    const DialogEntry& entry = *worker_dialog(sub_row);
    clear_list_state(*row);
    if (topic)
        set_topic_draft(*row, *topic);
    row->id = sub_row;
    row->kind = PeerKind::channel;
    row->flags.set(RowFlag::thread_view);
    row->thread_id = entry.thread_id;
    row->parent_dialog = entry.parent_index;
    row->channel_post_id = entry.channel_post_id;
    row->thread_value = entry.thread_value;
    // The title is copied out first because the same event takes the row away.
    const auto title = row->title;
    worker_post_event(WEVT_OPEN_THREAD, {.a = sub_row, .b = shown_message, .text = title, .data = std::move(row)});
}

// The failure names the parent and carries rc 1, where a success names the sub-row and sets no rc.
void wk_chat_post_thread_failure(DialogIndex parent, std::string_view error) {
    worker_post_event(WEVT_OPEN_THREAD, {.a = parent, .rc = 1, .text = error});
}
