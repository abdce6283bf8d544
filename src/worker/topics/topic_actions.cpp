// Reading, closing, pinning, muting and deleting a topic.

#include "api/forum_topics.h"
#include "api/history.h"
#include "base/latin1.h"
#include "worker/peers/forum_tables.h"
#include "worker/request.h"
#include "worker/topics/topic_list.h"
#include "worker/topics/topic_rows.h"
#include "worker/topics/topics.h"

namespace {

/// Not 0, which would stand for the forum's own setting.
constexpr int32_t topic_unmuted = -1;

// What one action works on. The lookups run afresh on each call, so a result reflects the tables
// at that moment: stored() gives null when the topic is not in the table, sub_row() gives
// no_dialog when the topic has no row of its own. The forum must have a dialog entry, as sub_row()
// dereferences it unchecked.
struct Target {
    DialogIndex forum = no_dialog;
    RawInputPeer peer;
    int32_t topic_id = 0;

    ForumTopicRecord* stored() const { return wk_forum_find_topic(forum, topic_id); }
    DialogIndex sub_row() const { return worker_dialog_index_topic(worker_dialog(forum)->peer, topic_id); }
};

/// Logs the failure and tells the GUI, whose row stays as it was.
void report_failure(const Target& target, TopicAction action, std::string_view verb, const ApiStatus& status,
                    std::string_view logged) {
    worker_report("Thema %s fehlgeschlagen: %s", verb, logged);
    const std::string error = status.rc == API_ERR_TRANSPORT ? std::string() : error_or_code(status);
    // `rc` holds the action that failed, not the error code, so a failed pin can be told from a
    // failed mute.
    worker_post_event(WEVT_TOPIC_ACTION_FAILED, {.a = target.forum, .b = target.topic_id, .rc = action, .text = error});
}

/// Reports a failure, and returns whether it succeeded.
bool perform(const Target& target, TopicAction action, ForumTopicAction kind, int32_t value, std::string_view verb) {
    const ApiStatus status = api_forum_topic_action(main_connection(), target.peer, target.topic_id, kind, value);
    if (!status.ok())
        report_failure(target, action, verb, status, error_or_no_answer(status));
    return status.ok();
}

/// Also after a failure, so that the row shows the topic as the service holds it.
void post_state(const Target& target) {
    if (const ForumTopicRecord* topic = target.stored())
        wk_forum_post_topic(target.forum, *topic, TopicRowCause::setting);
}

void mark_read(const Target& target) {
    // Copied before the request, so that the service, the topic's own row and the record are all
    // given the same position. A topic that is not in the table yields 0, and then nothing is
    // sent.
    const int32_t top_message = target.stored() ? target.stored()->top_message : 0;
    if (top_message <= 0)
        return;
    const ApiStatus status = api_messages_read_discussion(main_connection(), target.peer, target.topic_id, top_message);
    if (!status.ok()) {
        report_failure(target, TopicAction::mark_read, "gelesen", status, format_text("rc=%d", status.rc));
        return post_state(target);
    }
    // wk_forum_topic_changed updates the preview and the record but not this row, so it is set
    // here.
    if (DialogEntry* entry = worker_dialog(target.sub_row())) {
        entry->read_inbox_max_id = top_message;
        entry->unread_count = 0;
    }
    // The record must still hold its old read position here: wk_forum_topic_changed posts no topic
    // row when the record is already at `top_message` or beyond.
    wk_forum_topic_changed(target.forum, target.topic_id, top_message);
}

void store_flag(const Target& target, uint32_t flag, bool on) {
    if (ForumTopicRecord* topic = target.stored())
        topic->flags = on ? topic->flags | flag : topic->flags & ~flag;
}

// Both directions use the same service action with 1 or 0 as its value; `action` only labels a
// failure. The flag is stored before post_state, which reads it from the record.
void set_closed(const Target& target, bool closed) {
    const TopicAction action = closed ? TopicAction::close : TopicAction::reopen;
    if (perform(target, action, ForumTopicAction::close, closed, "schließen"_l1))
        store_flag(target, ForumTopicRecord::is_closed, closed);
    post_state(target);
}

void set_pinned(const Target& target, bool pinned) {
    const TopicAction action = pinned ? TopicAction::pin : TopicAction::unpin;
    if (perform(target, action, ForumTopicAction::pin, pinned, "anheften"))
        store_flag(target, ForumTopicRecord::is_pinned, pinned);
    post_state(target);
}

void set_muted(const Target& target, bool muted) {
    const int32_t until = muted ? static_cast<int32_t>(muted_forever) : 0;
    const TopicAction action = muted ? TopicAction::mute : TopicAction::unmute;
    if (perform(target, action, ForumTopicAction::mute, until, "stummschalten")) {
        // The request takes 0 to unmute, but a stored 0 means "inherit". If the forum is muted and
        // the topic is not, opening the topic first copies the forum's mute_until into its row and
        // then overrides it only with a non-zero topic value; -1 does that, 0 would leave the
        // topic muted.
        const int32_t stored_until = muted ? until : topic_unmuted;
        if (ForumTopicRecord* topic = target.stored())
            topic->mute_until = stored_until;
        if (DialogEntry* entry = worker_dialog(target.sub_row()))
            entry->mute_until = stored_until;
    }
    post_state(target);
}

void erase(const Target& target) {
    // A failed deletion reloads the list from the first page instead of reposting the one record
    // as the other actions do.
    if (!perform(target, TopicAction::erase, ForumTopicAction::erase, 0, "löschen"_l1))
        return wk_forum_get_topics(target.forum, TopicPaging::first_page);
    // The id is captured by value because `topic` may point into the very container whose elements
    // erase_if moves and destroys.
    if (const ForumTopicRecord* topic = target.stored())
        std::erase_if(wk_topic_table().topics, [id = topic->id](const auto& other) { return other.id == id; });
    // Only marks the forum's preview; refresh_pending_previews fetches it at the end of a round.
    if (ForumPreviewSlot* slot = wk_forum_find_preview_slot(target.forum))
        slot->refresh_pending = true;
    worker_post_event(WEVT_TOPIC_DELETED, {.a = target.forum, .b = target.topic_id});
    if (const DialogIndex sub_row = target.sub_row(); sub_row != no_dialog)
        worker_post_event(WEVT_DIALOG_GONE, {.a = sub_row});
}

// The command gives the forum in `a`, the topic id in `b` and the action as the first character of
// its text. The empty-text check has to come before front(), and a character that matches no
// action does nothing.
void wk_forum_topic_action(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (!peer || command.b <= 0 || command.text.empty())
        return;
    const Target target{command.a, *peer, command.b};
    switch (const auto action = static_cast<TopicAction>(std::string_view(command.text).front())) {
    case TopicAction::mark_read:
        return mark_read(target);
    case TopicAction::close:
    case TopicAction::reopen:
        return set_closed(target, action == TopicAction::close);
    case TopicAction::pin:
    case TopicAction::unpin:
        return set_pinned(target, action == TopicAction::pin);
    case TopicAction::mute:
    case TopicAction::unmute:
        return set_muted(target, action == TopicAction::mute);
    case TopicAction::erase:
        return erase(target);
    }
}

} // namespace

void register_topic_actions(WorkerRegistry& registry) {
    registry.on_command(WCMD_TOPIC_ACTION, wk_forum_topic_action);
}
