// The comments of a channel post: a thread in the channel's discussion group, whose root is the copy of the post.

#include "api/history.h"
#include "base/ascii.h"
#include "mtproto/send_options.h"
#include "worker/dialogs/opening.h"
#include "worker/dialogs/rows.h"
#include "worker/history/threads.h"
#include "worker/peers/message_facts.h"
#include "worker/request.h"
#include "worker/text/formats.h"
#include "worker/topics/topic_rows.h"
#include "worker/topics/topics.h"

#include <algorithm>

namespace {

void copy_group_state(DialogEntry& entry) {
    const TlChat* group = wk_peer_find_chat(entry.peer);
    entry.not_a_member = !group || group->is_left;
    if (group && group->has_access_hash && !group->is_min) {
        entry.has_access_hash = true;
        entry.access_hash = group->access_hash;
    }
    const DialogEntry* main_row = worker_dialog(worker_dialog_index(entry.peer));
    entry.mute_until = main_row ? main_row->mute_until : 0;
}

/// Finds or adds the row of the thread that these messages start.
DialogIndex store_thread(DialogIndex parent, const DiscussionInfo& info, std::span<const TlMessage> starters) {
    const TlMessage& root = starters.front();
    DialogIndex thread = worker_dialog_index_topic(root.peer, root.id);
    if (thread == no_dialog)
        thread = wk_dlg_append(root.peer, root.id);

    const auto copy = std::ranges::find_if(starters, [](const TlMessage& one) { return one.fwd_saved_msg_id != 0; });
    const auto counted = std::ranges::find_if(starters, [](const TlMessage& one) { return one.replies.present; });
    DialogEntry& entry = *worker_dialog(thread);
    entry.parent_index = parent;
    entry.channel_post_id = copy != starters.end() ? copy->fwd_saved_msg_id : 0;
    entry.thread_value = counted != starters.end() ? counted->replies.replies : -1;
    entry.top_message = std::max(entry.top_message, info.max_id);
    entry.read_inbox_max_id = info.read_inbox_max_id;
    entry.read_outbox_max_id = info.read_outbox_max_id;
    entry.unread_count = info.unread_count;
    copy_group_state(entry);
    worker_thread_store_starters(thread, starters);
    return thread;
}

/// The first unread comment, the end when all are read, and the start when none is.
int32_t opening_position(DialogIndex thread) {
    const DialogEntry& entry = *worker_dialog(thread);
    if (entry.thread_id < entry.read_inbox_max_id)
        return entry.unread_count > 0 ? entry.read_inbox_max_id : 0;
    return entry.thread_value > 0 ? worker_thread_last_id(thread) : 0;
}

/// The copy of a post at the head of its comments shows the post's own views and forwards, not the copy's.
void show_post_figures(std::vector<TlMessage>& starters) {
    const auto copy = std::ranges::find_if(starters, [](const TlMessage& one) {
        return one.fwd_saved_msg_id != 0 && one.fwd_saved_peer.kind == PeerKind::channel;
    });
    if (copy == starters.end())
        return;
    const int32_t post_id = copy->fwd_saved_msg_id;
    const auto found =
        api_messages_get_messages(main_connection(), wk_peer_input_chat(copy->fwd_saved_peer), {&post_id, 1});
    if (!found.ok() || found.value.empty() || found.value.front().id != post_id)
        return;
    const TlMessage& post = found.value.front();
    copy->has_views = post.has_views;
    copy->views = post.views;
    copy->has_forwards = post.has_forwards;
    copy->forwards = post.forwards;
}

void open_thread(DialogIndex parent, const RawInputPeer& peer, int32_t root_id, std::optional<int32_t> shown_message) {
    api_set_reply_to(0);
    const auto info = api_messages_get_discussion_message(main_connection(), peer, root_id);
    if (worker_report_failure("getDiscussionMessage", info))
        return wk_chat_post_thread_failure(parent, info.error);
    // A copy: the next request replaces the connection's list.
    std::vector<TlMessage> starters = main_connection().history;
    if (starters.empty() || starters.front().peer.kind != PeerKind::channel)
        return wk_chat_post_thread_failure(parent);
    show_post_figures(starters);

    const DialogIndex thread = store_thread(parent, info.value, starters);
    auto row = wk_dlg_row(thread);
    if (const TlChat* group = wk_peer_find_chat(worker_dialog(thread)->peer))
        row->title = wk_text_one_line(group->title);
    wk_chat_post_thread(thread, std::move(row), shown_message.value_or(opening_position(thread)));
}

void open_group(DialogIndex parent, DialogIndex group, int32_t shown_message) {
    if (group == no_dialog)
        return wk_chat_post_thread_failure(parent);
    worker_post_event(WEVT_OPEN_THREAD, {.a = group, .b = shown_message});
}

void open_thread_of(DialogIndex parent, const MessageAddress& comment) {
    const RawInputPeer peer = wk_peer_input_chat(comment.peer);
    const auto found = api_messages_get_messages(main_connection(), peer, {&comment.id, 1});
    if (!found.ok() || found.value.empty())
        return wk_chat_post_thread_failure(parent);
    if (const int32_t root_id = wk_msg_thread_id(found.value.front()); root_id != 0)
        return open_thread(parent, peer, root_id, comment.id);

    const DialogIndex group = worker_dialog_index(comment.peer);
    open_group(parent, group != no_dialog && !worker_dialog(group)->hidden ? group : no_dialog, comment.id);
}

void wk_chat_discussion_message(WorkerMsg& command) {
    const DialogIndex dialog = command.a;
    if (!worker_connected() || !worker_dialog(dialog))
        return wk_chat_post_thread_failure(dialog);

    const auto mode = static_cast<DiscussionMode>(command.text.str()[0]);
    if (mode != DiscussionMode::original_thread && mode != DiscussionMode::original_group) {
        const auto channel = request_peer(dialog);
        const int32_t comment = mode == DiscussionMode::comment ? leading_integer(command.text.view().substr(1)) : 0;
        if (!channel)
            return wk_chat_post_thread_failure(dialog);
        return open_thread(dialog, *channel, command.b, comment > 0 ? std::optional(comment) : std::nullopt);
    }
    const auto original = worker_find_discussion(worker_dialog(dialog)->peer, command.b);
    if (!original)
        wk_chat_post_thread_failure(dialog);
    else if (mode == DiscussionMode::original_group)
        open_group(dialog, wk_chat_open_linked(original->peer), original->id);
    else
        open_thread_of(dialog, *original);
}

} // namespace

void register_comments(WorkerRegistry& registry) {
    registry.on_command(WCMD_DISCUSSION_MESSAGE, wk_chat_discussion_message);
}
