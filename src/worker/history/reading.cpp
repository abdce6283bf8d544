/*
 * Marks chats, threads and mentions as read and fetches view counts, each at the request of a
 * command. A row's own counters change only after the service has accepted the read. One that
 * failed in transport, or was asked for while offline, is noted in a list and tried again after a
 * later command, once the connection shows a sign of life. Success clears the row's unread state,
 * so a repeated request finds nothing to do and ends early.
 */
#include "api/dialog_actions.h"
#include "api/history.h"
#include "worker/history/history.h"
#include "worker/history/threads.h"
#include "worker/peers/records.h"
#include "worker/registry.h"
#include "worker/request.h"

#include <algorithm>
#include <vector>

namespace {

/// A read that did not reach the service, or got no answer: it goes again once the service has spoken since. Reading
/// up to a message is the same however often it is done.
struct OwedRead {
    DialogIndex dialog = no_dialog;
    // Together with `frames`, the state of the connection when the read failed.
    uint64_t socket_serial = 0;
    uint32_t frames = 0;

    // True as long as the connection is the same one and has received nothing since. A new socket
    // or a single received frame is enough to try again, which keeps a dead line from being asked
    // after every command.
    bool waits_for_the_service() const {
        const MtpConnection& connection = main_connection();
        return socket_serial == connection.socket_serial && frames == connection.session.recv_count;
    }
};

// Holds each dialog once at most, as owe_read() removes the old entry before it adds one.
thread_local std::vector<OwedRead> owed_reads;

void owe_read(DialogIndex dialog) {
    std::erase_if(owed_reads, [&](const OwedRead& owed) { return owed.dialog == dialog; });
    owed_reads.push_back({dialog, main_connection().socket_serial, main_connection().session.recv_count});
}

// Only a transport failure is worth repeating. When the service itself refuses, the read is given
// up.
void settle_read(DialogIndex dialog, const ApiStatus& status) {
    if (status.rc == API_ERR_TRANSPORT)
        owe_read(dialog);
}

// Takes the row as read up to its top message, which must be the one that was sent to the service.
void note_read(DialogEntry& row) {
    row.unread_count = 0;
    row.read_inbox_max_id = row.top_message;
}

void read_thread(DialogIndex dialog, DialogEntry& row, const RawInputPeer& peer) {
    const ApiStatus status = api_messages_read_discussion(main_connection(), peer, row.thread_id, row.top_message);
    if (!status.ok()) {
        settle_read(dialog, status);
        return worker_report("readDiscussion rc=%d", status.rc);
    }
    note_read(row);
    // The window and the topic table learn of the read only after the row has been updated.
    wk_hist_counters(dialog, CounterChange::read_id, 0, row.top_message);
    if (row.topic_id != 0)
        worker_registry().on_topic_read.run(row.parent_index, row.topic_id, row.top_message);
}

void read_chat(DialogIndex dialog, DialogEntry& row, const RawInputPeer& peer) {
    // The mark set by hand is separate from the read position: it can stand on a chat with no new
    // messages, so it is handled before the check below.
    if (row.unread_mark && api_messages_mark_dialog_unread(main_connection(), peer, false).ok())
        row.unread_mark = false;
    // Nothing new to report, for example with a top message of 50 and a read mark at 50.
    if (row.top_message <= row.read_inbox_max_id)
        return;
    const ApiStatus status = api_messages_read_history(main_connection(), peer, row.top_message);
    if (!status.ok()) {
        settle_read(dialog, status);
        return worker_report("tg_read_history rc=%d", status.rc);
    }
    note_read(row);
}

void read_dialog(DialogIndex dialog) {
    DialogEntry* row = worker_dialog(dialog);
    // A dialog that is gone, or already read, needs no request. This also lets an owed read lapse
    // quietly.
    if (!row || (!row->unread_mark && row->top_message <= row->read_inbox_max_id))
        return;
    // Being offline is treated like a transport failure, before the peer is resolved.
    if (!worker_connected())
        return owe_read(dialog);
    const DialogPeer resolved = wk_peer_input_peer(dialog);
    if (!resolved.ok())
        return worker_report("read: peer-Aufloesung rc=%d", resolved.rc);
    if (row->is_main_row())
        read_chat(dialog, *row, resolved.peer);
    else if (wk_dlg_is_thread(*row))
        read_thread(dialog, *row, resolved.peer);
}

void tg_read_history(WorkerMsg& command) {
    // This read takes the place of an owed one; if it fails as well, it is noted afresh.
    std::erase_if(owed_reads, [&](const OwedRead& owed) { return owed.dialog == command.a; });
    read_dialog(command.a);
}

void read_owed_again() {
    // Waits until the login is complete and idle, so that no read gets in between its steps.
    if (owed_reads.empty() || !worker_connected() || worker_login_state() != LOGIN_IDLE || !worker_logged_in())
        return;
    // The due dialogs are collected first because read_dialog() may add to `owed_reads`, which
    // must not change while it is being walked through.
    std::vector<DialogIndex> due;
    std::erase_if(owed_reads, [&](const OwedRead& owed) {
        if (owed.waits_for_the_service())
            return false;
        due.push_back(owed.dialog);
        return true;
    });
    for (const DialogIndex dialog : due)
        read_dialog(dialog);
}

void post_views(DialogIndex dialog, int32_t message_id, const TlMessageViews& counters) {
    constexpr Flags<CounterChange> everything{CounterChange::replies, CounterChange::read_id, CounterChange::max_id,
                                              CounterChange::repliers};
    // A negative number means that there is no view count, and 0 is a real one.
    if (counters.views >= 0)
        worker_post_event(WEVT_VIEWS, {.a = dialog, .b = message_id, .rc = counters.views});
    // Without reply data no event goes out, as it would overwrite the reply counters with empty
    // ones.
    if (!counters.replies.present)
        return;
    CVChatMsg record;
    record.id = message_id;
    wk_text_copy_replies(record, counters.replies);
    worker_post_event(WEVT_MSG_COUNTERS, {.a = dialog, .b = everything, .data = attach(std::move(record))});
}

void tg_get_views(WorkerMsg& command) {
    const auto* list = command.data.get<MessageIdList>();
    const auto peer = request_peer(command.a);
    if (!list || list->ids.empty() || !peer)
        return;
    std::vector<int32_t> ids = list->ids;
    // The copy of a channel post at the head of its comments counts the post's views.
    const auto copy =
        std::ranges::find_if(ids, [&](int32_t id) { return worker_thread_discussed_post(command.a, id).has_value(); });
    // The copy's views are asked for at the post's own address but posted under the copy's id, the
    // one that this dialog shows. It then leaves the list, so that the general request does not
    // report it a second time.
    if (copy != ids.end()) {
        const MessageAddress post = *worker_thread_discussed_post(command.a, *copy);
        const auto counted =
            api_messages_get_messages_views(main_connection(), wk_peer_input_chat(post.peer), {&post.id, 1}, true);
        if (counted.ok() && !counted.value.empty() && counted.value.front().views >= 0)
            worker_post_event(WEVT_VIEWS, {.a = command.a, .b = *copy, .rc = counted.value.front().views});
        ids.erase(copy);
        if (ids.empty())
            return;
    }
    const auto views = api_messages_get_messages_views(main_connection(), *peer, ids, true);
    if (!views.ok())
        return worker_report("tg_get_views rc=%d", views.rc);
    // Counts carry no ids and are matched by position, so `ids` must keep the order in which it
    // was sent.
    for (size_t index = 0; index < views.value.size(); ++index)
        post_views(command.a, ids[index], views.value[index]);
}

// Takes one off the count given and stops at 0: 3 becomes 2, while 0 and 1 both become 0.
void read_mention(DialogIndex dialog, const RawInputPeer& peer, int32_t message_id, int32_t unread_before) {
    api_messages_read_message_contents(main_connection(), peer, message_id);
    worker_dialog(dialog)->unread_mentions_count = std::max(unread_before, 1) - 1;
}

void wk_hist_unread_mentions(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (!peer)
        return;
    const ApiValue<UnreadMentions> mentions = api_messages_get_unread_mentions(main_connection(), *peer);
    if (!mentions.ok())
        return worker_report("getUnreadMentions rc=%d", mentions.rc);

    const auto [first_id, count] = mentions.value;
    DialogEntry& row = *worker_dialog(command.a);
    // The first unread mention is the one jumped to, so it is marked read at once and the count
    // drops by one. An id of 0 means that none is left, whatever the row still says.
    if (first_id != 0)
        read_mention(command.a, *peer, first_id, count);
    else
        row.unread_mentions_count = 0;
    // Comes after the count was lowered, so the event carries the mentions that remain.
    worker_post_event(WEVT_UNREAD_MENTIONS, {.a = command.a, .b = first_id, .rc = row.unread_mentions_count});
}

// For a mention whose id is already known: it starts from the row's own count instead of asking
// the service for one, and posts no event.
void read_reached_mention(WorkerMsg& command) {
    if (const auto peer = request_peer(command.a); peer && command.b != 0)
        read_mention(command.a, *peer, command.b, worker_dialog(command.a)->unread_mentions_count);
}

} // namespace

void register_reading(WorkerRegistry& registry) {
    registry.on_command(WCMD_READ_HISTORY, tg_read_history);
    registry.on_after_command.add(read_owed_again);
    // Owed reads name dialogs by index, and an index means nothing once the list has been cleared.
    registry.on_dialogs_cleared.add([] { owed_reads.clear(); });
    registry.on_command(WCMD_GET_VIEWS, tg_get_views);
    registry.on_command(WCMD_UNREAD_MENTIONS, wk_hist_unread_mentions);
    registry.on_command(WCMD_UNREAD_MENTIONS_FROM, read_reached_mention);
}
