// Opening a topic as a chat. A new one exists only here until its first message is sent.

#include "api/forum_topics.h"
#include "api/history.h"
#include "api/sending.h"
#include "base/ascii.h"
#include "mtproto/send_options.h"
#include "worker/dialogs/rows.h"
#include "worker/peers/documents.h"
#include "worker/peers/forum_tables.h"
#include "worker/request.h"
#include "worker/session/session.h"
#include "worker/topics/topic_rows.h"
#include "worker/topics/topics.h"

namespace {

constexpr size_t longest_title = 127;

/// How far the service's clock may be behind ours when a topic made by a lost request is looked for.
constexpr int32_t clock_slack = 120;

struct PendingTopic {
    DialogIndex sub_row = no_dialog;
    DialogIndex forum = no_dialog;
    ForumTopicRecord topic;
    /// When a creation was first asked for whose answer never came; 0 while none was. The service may have made the
    /// topic all the same, so it is looked for before it is asked for again.
    int32_t lost_since = 0;
    /// The service's topic that the lost request made, once seen in the service's messages; 0 while not.
    int32_t made = 0;
};
thread_local PendingTopic pending;

struct TopicPosition {
    int32_t topic_id = 0;
    int32_t message_id = 0; ///< 0 for the usual position.
};

/// Found or added, and set up from the forum's row.
DialogIndex topic_sub_row(DialogIndex forum, int32_t topic_id) {
    const DialogEntry& parent = *worker_dialog(forum);
    DialogIndex sub_row = worker_dialog_index_topic(parent.peer, topic_id);
    if (sub_row == no_dialog)
        sub_row = wk_dlg_append(parent.peer, topic_id);
    DialogEntry& entry = *worker_dialog(sub_row);
    entry.topic_id = topic_id;
    entry.parent_index = forum;
    entry.channel_post_id = 0;
    entry.thread_value = -1;
    entry.not_a_member = false;
    entry.mute_until = parent.mute_until;
    return sub_row;
}

void copy_topic_state(DialogEntry& entry, const ForumTopicRecord& topic) {
    entry.read_inbox_max_id = topic.read_inbox_max_id;
    entry.read_outbox_max_id = topic.read_outbox_max_id;
    entry.unread_count = topic.unread_count;
    entry.top_message = std::max(entry.top_message, topic.top_message);
    if (topic.mute_until != 0)
        entry.mute_until = topic.mute_until;
}

void wk_forum_open_topic(DialogIndex sub_row, const ForumTopicRecord* topic, int32_t shown_message) {
    const DialogEntry& entry = *worker_dialog(sub_row);
    auto row = topic ? wk_forum_topic_row(entry.parent_index, *topic, nullptr) : wk_dlg_row(entry.parent_index);
    row->topic_id = entry.topic_id;
    row->flags2.set(RowFlag2::topic);
    wk_chat_post_thread(sub_row, std::move(row), shown_message, topic);
}

void wk_forum_enter_topic(DialogIndex forum, TopicPosition position) {
    if (!worker_connected() || !worker_dialog(forum) || position.topic_id <= 0)
        return wk_chat_post_thread_failure(forum);
    const DialogIndex sub_row = topic_sub_row(forum, position.topic_id);
    const ForumTopicRecord* topic = wk_forum_find_topic(forum, position.topic_id);
    if (topic)
        copy_topic_state(*worker_dialog(sub_row), *topic);
    if (position.message_id <= 0)
        position.message_id = topic && topic->unread_count > 0 ? std::max(topic->read_inbox_max_id, 0) : 0;
    const bool draft_cut = topic && wk_dlg_draft_is_cut(topic->draft_text);
    wk_forum_open_topic(sub_row, topic, position.message_id);
    // The record keeps only the start of the draft; the service's drafts come as updates, this topic's among them.
    if (draft_cut && !api_messages_get_all_drafts(main_connection()).ok())
        worker_report("warn: getAllDrafts fehlgeschlagen");
}

/// Asks the service which topic the message is in. Without an answer the guess stands.
TopicPosition locate_message(DialogIndex forum, TopicPosition guess) {
    const int32_t id = guess.message_id;
    const auto peer = id > 0 ? request_peer(forum) : std::nullopt;
    if (!peer)
        return guess;
    const auto found = api_messages_get_messages(main_connection(), *peer, {&id, 1});
    if (!found.ok() || found.value.empty())
        return guess;
    const TlMessage& message = found.value.front();
    if (wk_forum_find_topic(forum, id) || message.action_kind == TlActionKind::topic_create)
        return {id, 0};
    return {message.topic_id > 0 ? message.topic_id : general_topic_id, id};
}

/// The topic that is still to be made stands in the forum's list as the others do, and opens as they do.
void open_topic(WorkerMsg& command) {
    if (command.b == pending_topic_thread && command.a == pending.forum && pending.sub_row != no_dialog)
        return wk_forum_open_topic(pending.sub_row, &pending.topic, 0);
    const std::string_view text = command.text;
    if (text.starts_with('?'))
        wk_forum_enter_topic(command.a, locate_message(command.a, {command.b, leading_integer(text.substr(1))}));
    else
        wk_forum_enter_topic(command.a, {command.b, leading_integer(text)});
}

void wk_forum_prepare_topic(WorkerMsg& command) {
    const DialogIndex forum = command.a;
    const std::string_view text = command_text(command);
    const auto [color_digits, title] = split_once(text, ':');
    const std::optional<int32_t> color = parse_integer(color_digits);
    if (!worker_connected() || !worker_dialog(forum) || !color || !contains(text, ":"))
        return wk_chat_post_thread_failure(forum);

    if (pending.forum != no_dialog && pending.forum != forum)
        worker_post_event(WEVT_TOPIC_DELETED, {.a = pending.forum, .b = pending_topic_thread});
    pending = {topic_sub_row(forum, pending_topic_thread), forum, {}};
    pending.topic.id = pending_topic_thread;
    pending.topic.date = static_cast<int32_t>(worker_now());
    pending.topic.flags = ForumTopicRecord::is_mine;
    pending.topic.title = tl_cut_text(title, longest_title);
    pending.topic.icon_color = *color;
    pending.topic.icon_emoji_id = worker_emoji_doc_id(static_cast<PictureKey>(command.b));
    wk_forum_open_topic(pending.sub_row, &pending.topic, 0);
    wk_forum_post_topic(forum, pending.topic, TopicRowCause::listed, nullptr);
}

ApiValue<int32_t> create_on_service(DialogIndex sub_row) {
    const auto peer = sub_row == pending.sub_row ? request_peer(pending.forum) : std::nullopt;
    if (!peer)
        return API_ERR_TRANSPORT;
    const ForumTopicRecord& topic = pending.topic;
    return api_messages_create_forum_topic(main_connection(), *peer, topic.title, topic.icon_color,
                                           topic.icon_emoji_id);
}

/// Whether the service may have made the topic though no answer said so: only a refusal, or a request that was never
/// written, says it did not.
bool may_have_been_made(int rc) {
    return rc != API_ERR_RPC && rc != API_ERR_BAD_ARG && rc != API_ERR_RANDOM && rc != API_ERR_NO_MEMORY;
}

/// Whether `topic` is the user's own of the pending title, made since the lost request.
bool made_by_lost_request(const ForumTopicRecord& topic) {
    const bool mine = (topic.flags & ForumTopicRecord::is_mine) != 0;
    const bool deleted = (topic.flags & ForumTopicRecord::is_deleted) != 0;
    return pending.lost_since != 0 && mine && !deleted && topic.title == pending.topic.title
           && topic.date >= pending.lost_since - clock_slack;
}

/// The id of the topic that the lost request made, 0 when the service has none. The newest one is taken, as the title
/// may have been used before.
ApiValue<int32_t> made_meanwhile(const RawInputPeer& peer) {
    if (pending.made != 0)
        return {API_OK, pending.made};
    const ApiValue<TopicPage> page =
        api_messages_get_forum_topics(main_connection(), peer, pending.topic.title, {}, topic_page_max);
    if (!page.ok())
        return page.rc;
    int32_t found = 0;
    for (const ForumTopicRecord& topic : page.value.topics) {
        if (made_by_lost_request(topic))
            found = std::max(found, topic.id);
    }
    return {API_OK, found};
}

/// The service's message that the lost request made the topic takes the stand-in out of the forum's list at once; the
/// next message written to it goes into that topic.
void notice_made_topic() {
    if (pending.lost_since == 0 || pending.made != 0 || wk_topic_table().forum != pending.forum)
        return;
    for (const ForumTopicRecord& topic : wk_topic_table().topics) {
        if (made_by_lost_request(topic))
            pending.made = std::max(pending.made, topic.id);
    }
    if (pending.made != 0)
        worker_post_event(WEVT_TOPIC_DELETED, {.a = pending.forum, .b = pending_topic_thread});
}

/// Asks for the topic once: after a lost answer the service's topics are looked at first.
ApiValue<int32_t> create_once(DialogIndex sub_row) {
    const auto peer = sub_row == pending.sub_row ? request_peer(pending.forum) : std::nullopt;
    if (peer && pending.lost_since != 0) {
        const ApiValue<int32_t> known = made_meanwhile(*peer);
        if (!known.ok() || known.value > 0)
            return known;
    }
    const int32_t asked_at = static_cast<int32_t>(worker_now());
    ApiValue<int32_t> created = create_on_service(sub_row);
    if (!created.ok() && may_have_been_made(created.rc) && sub_row == pending.sub_row && pending.lost_since == 0)
        pending.lost_since = asked_at;
    return created;
}

bool wk_forum_create_pending(DialogIndex sub_row) {
    const ApiValue<int32_t> created = create_once(sub_row);
    api_set_reply_to(0);
    if (worker_report_failure("createForumTopic", created)) {
        worker_post_event(WEVT_TOPIC_CREATE_FAILED, {.a = sub_row, .rc = created.rc, .text = error_or_code(created)});
        return false;
    }
    const DialogIndex forum = pending.forum;
    ForumTopicRecord topic = std::exchange(pending, {}).topic;
    topic.id = topic.top_message = created.value;
    DialogEntry& entry = *worker_dialog(sub_row);
    entry.thread_id = entry.topic_id = entry.top_message = topic.id;
    // The stand-in in the forum's list gives way to the service's topic.
    worker_post_event(WEVT_TOPIC_DELETED, {.a = forum, .b = pending_topic_thread});
    const ForumTopicRecord* stored = wk_forum_find_topic(forum, topic.id);
    if (!stored)
        stored = wk_topic_store(forum, topic);
    wk_forum_post_topic(forum, stored ? *stored : topic, TopicRowCause::listed, nullptr);
    wk_forum_open_topic(sub_row, &topic, 0);
    return true;
}

} // namespace

void register_topic_opening(WorkerRegistry& registry) {
    registry.on_command(WCMD_OPEN_TOPIC, open_topic);
    registry.on_command(WCMD_NEW_TOPIC, wk_forum_prepare_topic);
    registry.create_pending_topic = wk_forum_create_pending;
    registry.on_after_command.add(notice_made_topic);
    registry.on_dialogs_cleared.add([] { pending = {}; });
}
