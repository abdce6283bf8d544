/*
 * Loads topics page by page or by search and posts them to the GUI as rows, and keeps the short
 * topic previews of forum rows up to date. Two stores are involved: the topic table, which belongs
 * to the one shown forum, and a preview slot per forum with its own rows. The table and
 * `next_offset` go together and are reset together, so that a next page continues the same list.
 * Previews are fetched at the end of a round, for slots marked as pending, while a new read
 * position is applied to the preview first and then to the table.
 */
#include "worker/topics/topic_list.h"

#include "api/chat_settings.h"
#include "api/forum_topics.h"
#include "worker/appearance/emoji_documents.h"
#include "worker/loop.h"
#include "worker/peers/forum_tables.h"
#include "worker/request.h"
#include "worker/topics/topic_rows.h"
#include "worker/topics/topics.h"

#include <algorithm>

namespace {

/// Where the next page of the shown forum starts.
thread_local TopicOffset next_offset;

bool is_deleted(const ForumTopicRecord& topic) {
    return (topic.flags & ForumTopicRecord::is_deleted) != 0;
}

// The icon documents of the whole page are handled before the first row is posted. Rows are made
// from the page's own records, so a topic is posted whatever wk_topic_store does with it.
void store_and_post(DialogIndex forum, const TopicPage& page) {
    wk_peer_topic_icon_docs(page.topics);
    for (const ForumTopicRecord& topic : page.topics) {
        if (is_deleted(topic))
            continue;
        wk_topic_store(forum, topic);
        wk_forum_post_topic(forum, topic, TopicRowCause::listed, page.newest_message(topic));
    }
}

void wk_forum_search_topics(WorkerMsg& command) {
    if (command.text.empty())
        return;
    const auto peer = request_peer(command.a);
    // A missing peer is turned into a failed result, so that it ends in the same failure event as
    // a failed request. A search leaves `next_offset` alone, and paging goes on where it was.
    const ApiValue<TopicPage> page =
        peer ? api_messages_get_forum_topics(main_connection(), *peer, txt_to_utf8(command.text), {}, topic_page_max)
             : ApiValue<TopicPage>{worker_unusable_result()};
    if (!page.ok()) {
        worker_report("getForumTopics (Suche) rc=%d", page.rc);
        return worker_post_event(WEVT_TOPIC_SEARCH_FAILED, {.a = command.a, .rc = page.rc, .text = command.text});
    }
    store_and_post(command.a, page.value);
}

void post_previews(DialogIndex forum) {
    if (const std::optional<TopicPreviews> previews = wk_text_topic_previews(forum))
        worker_post_event(WEVT_TOPIC_CHANGED, {.a = forum, .b = previews->unread_topics, .text = previews->text});
}

void wk_forum_row_refresh(ForumPreviewSlot& slot) {
    // Cleared before the request, so a forum whose request fails is not asked for again at each
    // round's end, but only once something marks it again.
    slot.refresh_pending = false;
    const auto peer = request_peer(slot.forum);
    if (!peer)
        return;
    const auto page = api_messages_get_forum_topics_first(main_connection(), *peer, {}, ForumPreviewSlot::most_rows);
    if (!page.ok())
        return worker_report("Foren-Zeile: getForumTopics fehlgeschlagen");
    wk_peer_topic_icon_docs(page.value.topics);

    slot.loaded = true;
    // The old rows are dropped only now that a page has arrived; after a failure the previous
    // preview stays.
    slot.rows.clear();
    for (const ForumTopicRecord& topic : page.value.topics) {
        if (is_deleted(topic))
            continue;
        slot.rows.push_back({.topic_id = topic.id,
                             .top_message_id = topic.top_message,
                             .date = page.value.newest_date(topic),
                             .read_inbox_max_id = topic.read_inbox_max_id,
                             .unread_count = topic.unread_count,
                             .icon_emoji_id = topic.icon_emoji_id,
                             .title = txt_from_utf8(topic.title)});
    }
    worker_sort_rows_by_date(slot.rows);
    post_previews(slot.forum);
}

void refresh_pending_previews() {
    for (ForumPreviewSlot& slot : wk_forum_preview_slots()) {
        // Checked anew for each slot, as every refresh waits for the service and a message may
        // come in meanwhile. Slots passed over keep their mark for a later round.
        if (slot.refresh_pending && worker_connected() && !worker_message_waiting())
            wk_forum_row_refresh(slot);
    }
}

void mark_preview_read(DialogIndex forum, int32_t topic_id, int32_t read_max_id) {
    ForumPreviewSlot* slot = wk_forum_find_preview_slot(forum);
    if (!slot)
        return;
    const auto row = std::ranges::find(slot->rows, topic_id, &TopicSummaryRow::topic_id);
    // Read positions only move forward; an equal or older one changes nothing and posts nothing.
    if (row == slot->rows.end() || row->read_inbox_max_id >= read_max_id)
        return;
    row->read_inbox_max_id = read_max_id;
    // The count is not worked out for positions in between: with the top message at 50 and 7
    // unread, reading up to 45 leaves 7, reading up to 50 gives 0.
    if (read_max_id >= row->top_message_id)
        row->unread_count = 0;
    post_previews(forum);
}

void show_forum_as_messages(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (!peer)
        return;
    const bool enabled = command.b != 0;
    // Set before the request; the service's answer goes only to the log.
    worker_dialog(command.a)->view_forum_as_messages = enabled;
    const ApiStatus status = api_channels_toggle_view_forum_as_messages(main_connection(), *peer, enabled);
    worker_report("Forum als Nachrichten rc=%d", status.rc);
}

} // namespace

void wk_forum_get_topics(DialogIndex forum, TopicPaging paging) {
    const auto peer = request_peer(forum);
    if (!peer)
        return worker_post_event(WEVT_TOPICS_DONE, {.a = forum, .rc = 1});
    TopicTable& table = wk_topic_table();
    // A next page of a forum other than the shown one starts from the beginning too, since
    // `next_offset` is a position in the shown forum's list.
    if (paging == TopicPaging::first_page || table.forum != forum) {
        table = {forum, {}};
        next_offset = {};
    }

    const auto page = api_messages_get_forum_topics_first(main_connection(), *peer, next_offset, topic_page_max);
    if (!page.ok()) {
        worker_report("getForumTopics rc=%d", page.rc);
        return worker_post_event(WEVT_TOPICS_DONE, {.a = forum, .rc = 1});
    }
    const std::vector<ForumTopicRecord>& topics = page.value.topics;
    // Taken from the page's last record even if that is a deleted one that gets no row, as it
    // marks where the page ended. An empty page or a failed request leaves the offset as it was.
    if (!topics.empty())
        next_offset = {page.value.newest_date(topics.back()), topics.back().top_message, topics.back().id};
    store_and_post(forum, page.value);
    // Needs the table as store_and_post left it. If the page limit were 100 and the total 200, a
    // full first page gives 100 < 200 and there is more; after the second, 200 < 200 ends it.
    const bool more = std::ssize(topics) == topic_page_max && std::ssize(table.topics) < page.value.total;
    worker_post_event(WEVT_TOPICS_DONE, {.a = forum, .b = more});
}

void wk_forum_topic_changed(DialogIndex forum, int32_t topic_id, int32_t read_max_id) {
    // Comes before the table lookup, because a forum can have a preview without being the shown
    // one.
    mark_preview_read(forum, topic_id, read_max_id);
    ForumTopicRecord* topic = wk_forum_find_topic(forum, topic_id);
    if (!topic || topic->read_inbox_max_id >= read_max_id)
        return;
    topic->read_inbox_max_id = read_max_id;
    if (read_max_id >= topic->top_message)
        topic->unread_count = 0;
    // Outside the check above, so mentions are also cleared when the count was 0 already.
    if (topic->unread_count == 0)
        topic->unread_mentions_count = 0;
    wk_forum_post_topic(forum, *topic, TopicRowCause::read);
}

void register_topic_list(WorkerRegistry& registry) {
    registry.on_command(WCMD_FORUM_TOPICS, [](WorkerMsg& command) {
        wk_forum_get_topics(command.a, command.b != 0 ? TopicPaging::next_page : TopicPaging::first_page);
    });
    registry.on_command(WCMD_TOPIC_SEARCH, wk_forum_search_topics);
    registry.on_command(WCMD_FORUM_AS_MESSAGES, show_forum_as_messages);
    registry.on_round_end.add(refresh_pending_previews);
    registry.on_topic_read.add(wk_forum_topic_changed);
    // Starting over empties the table and the offset; further pages follow only when
    // WCMD_FORUM_TOPICS asks for them.
    registry.on_topics_stale.add([](DialogIndex forum) { wk_forum_get_topics(forum, TopicPaging::first_page); });
    registry.on_topic_advanced.add([](DialogIndex forum, const ForumTopicRecord& topic, const TlMessage& message) {
        wk_forum_post_topic(forum, topic, TopicRowCause::activity, &message);
    });
    registry.on_topic_setting_changed.add([](DialogIndex forum, const ForumTopicRecord& topic) {
        wk_forum_post_topic(forum, topic, TopicRowCause::setting);
    });
}
