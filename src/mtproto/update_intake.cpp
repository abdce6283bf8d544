/*
 * Decodes an `Updates` object slice by slice, picks the updates to take by the container's seq and
 * their own pts, and holds the events they yield in the connection's ring. An update on its way
 * passes through `events_of`, the check for room, the check of its sequence and `queue`, in that
 * order. A gap in the common sequence is only noted in the connection's flags; the difference that
 * they ask for is fetched elsewhere. Updates out of such a difference enter by `rpc_hold_update`,
 * which passes over both checks.
 */
#include "mtproto/update_intake.h"

#include "base/flags.h"
#include "mtproto/answer_intake.h"
#include "tl/decoder_state.h"
#include "tl/updates.h"

#include <utility>

namespace {

using Events = std::vector<UpdateEvent>;
using enum UpdateEventKind;

// One flag for all connections. It stays set until `rpc_clear_login_token_flag` reads it.
bool login_token_seen = false;

// Serves live updates as well as the read states collected from a difference, so that both reach
// the worker with the same fields.
UpdateEvent inbox_read_event(const PeerEntry& peer, int32_t max_id, int32_t unread_count) {
    return {.kind = inbox_read, .peer = peer, .value = max_id, .flag_a = unread_count};
}

UpdateEvent discussion_read_event(const TlUpdate& update) {
    UpdateEvent event{.kind = discussion_read,
                      .peer = {PeerKind::channel, update.aux_id},
                      .value = update.aux_value1,
                      .flag_a = update.aux_value2,
                      .flag_b = update.aux_variant};
    // An id of 0 names no channel post, and `peer2` and `value2` then keep their defaults.
    if (update.aux_id2 != 0) {
        event.peer2 = {PeerKind::channel, update.aux_id2};
        event.value2 = update.aux_value3;
    }
    return event;
}

// The tests do not exclude one another: an update with a message and a read outbox yields
// `new_message` and then `outbox_read`.
void add_message_events(Events& events, const TlUpdate& update) {
    if (update.has_message)
        events.push_back(message_event(update.is_edit ? edited_message : new_message, update.message));
    if (update.has_read_outbox)
        events.push_back({.kind = outbox_read, .peer = update.read_outbox_peer, .value = update.read_outbox_max_id});
    if (update.has_read_contents)
        events.push_back({.kind = contents_read, .peer = update.read_contents_peer, .ids = update.read_contents_ids});
    if (update.has_read_inbox)
        events.push_back(inbox_read_event(update.read_inbox_peer, update.read_inbox_max_id, update.read_inbox_unread));
    if (update.reactions_changed)
        events.push_back(message_event(reactions_changed, update.message));
    if (update.poll_changed)
        events.push_back(message_event(poll_changed, update.message));
    if (update.views_changed)
        events.push_back(message_event(views_changed, update.message));
    if (update.aux_present)
        events.push_back(discussion_read_event(update));
}

void add_peer_events(Events& events, const TlUpdate& update) {
    if (update.chat_changed)
        events.push_back({.kind = chat_changed, .peer = {update.changed_peer_kind, update.changed_peer_id}});
    if (update.user_changed)
        events.push_back({.kind = user_changed, .peer = {PeerKind::user, update.changed_user_id}});
    if (update.typing_valid) {
        // Designated initialisers must follow the order in which `UpdateEvent` declares its
        // fields, hence `flag_a` before `from`.
        events.push_back({.kind = typing,
                          .peer = {update.typing_kind, update.typing_chat_id},
                          .flag_a = to_underlying(update.typing_action),
                          .from = update.typing_from});
    }
    if (update.has_user_status) {
        events.push_back({.kind = user_status,
                          .peer = {PeerKind::user, update.status_user_id},
                          .flag_a = to_underlying(update.status_kind),
                          .flag_b = static_cast<int32_t>(update.status_time)});
    }
    if (update.has_blocked)
        events.push_back({.kind = blocked, .peer = update.blocked_peer, .flag_a = update.blocked});
    if (update.has_stars_balance)
        events.push_back({.kind = stars_balance, .flag_a = update.stars_is_ton, .amount = update.stars_balance});
}

/// A whole order is told from its last chat to its first, since each pinned chat goes to the top.
void add_pinned_dialog_events(Events& events, const TlUpdate& update) {
    // Goes ahead of the pins that it announces, and goes out even when the list is empty, so that
    // an order without chats is told too.
    if (update.pinned_order)
        events.push_back({.kind = pinned_order_follows, .flag_b = update.pinned_folder_id});
    // The chats of a whole order are pinned by being in it; `update.pinned` counts only for a
    // change to single chats.
    const bool pinned = update.pinned_order || update.pinned;
    // The order A, B, C is queued as C, B, A; when each goes to the top in turn, A ends up first.
    for (auto peer = update.pinned_peers.rbegin(); peer != update.pinned_peers.rend(); ++peer)
        events.push_back({.kind = dialog_pinned, .peer = *peer, .flag_a = pinned, .flag_b = update.pinned_folder_id});
}

void add_chat_list_events(Events& events, const TlUpdate& update) {
    if (update.filters_changed)
        events.push_back({.kind = filters_changed});
    if (update.has_pinned_dialogs)
        add_pinned_dialog_events(events, update);
    if (update.saved_pinned_changed)
        events.push_back({.kind = saved_pinned_changed});
    for (const TlFolderPeer& moved : update.folder_peers)
        events.push_back({.kind = folder_changed, .peer = moved.peer, .flag_b = moved.folder_id});
}

void add_dialog_events(Events& events, const TlUpdate& update) {
    // The draft of the chat itself comes before that of a topic, so an update yields one draft
    // event at most. A topic of 0 means that there is none.
    if (update.draft_for_chat)
        events.push_back(
            {.kind = draft, .peer = update.draft_peer, .date = update.draft_date, .text = update.draft_text});
    else if (update.draft_topic != 0)
        events.push_back({.kind = topic_draft,
                          .peer = update.draft_peer,
                          .value = update.draft_topic,
                          .date = update.draft_date,
                          .text = update.draft_text});
    if (update.has_unread_flag)
        events.push_back({.kind = unread_mark, .peer = update.unread_flag_peer, .flag_a = update.unread_flag});
    if (update.has_forum_view)
        events.push_back({.kind = forum_view, .peer = update.forum_view_peer, .flag_a = update.forum_view_as_messages});
    if (update.has_peer_setting) {
        events.push_back({.kind = peer_setting,
                          .peer = update.peer_setting_peer,
                          .value = update.peer_setting_value,
                          .flag_a = to_underlying(update.peer_setting_kind),
                          .flag_b = update.peer_setting_flags});
    }
    if (update.has_pinned_messages)
        events.push_back({.kind = pinned_messages, .peer = update.pinned_messages_peer});
    if (update.scheduled_changed)
        events.push_back({.kind = scheduled_changed, .peer = update.scheduled_peer});
    if (update.welcome_changed)
        events.push_back({.kind = welcome_changed, .peer = update.welcome_peer});
    if (update.has_history_ttl)
        events.push_back({.kind = history_ttl, .peer = update.ttl_peer, .flag_b = update.ttl_period});
    if (update.has_notify)
        events.push_back({.kind = notify_settings, .peer = update.notify_peer, .flag_b = update.notify_mute_until});
}

/// All but those of a deletion, which may need any number.
Events events_of(const TlUpdate& update) {
    // Changes nothing in the connection, so `take_update` can count the events before it decides
    // about the update. The order of the calls is the order in which the worker gets the events.
    Events events;
    add_message_events(events, update);
    add_peer_events(events, update);
    add_chat_list_events(events, update);
    add_dialog_events(events, update);
    return events;
}

// Does not look at the room, because `hold` accepts events beyond the capacity: a caller that
// wants the limit kept must check first. The deletion is told after the other events.
void queue(MtpConnection& connection, const TlUpdate& update, Events events) {
    for (UpdateEvent& event : events)
        connection.events.hold(std::move(event));
    const auto channel_id = update.deleted_in_channel ? std::optional(update.channel_id) : std::nullopt;
    rpc_push_deleted_event(connection, channel_id, update.deleted_ids);
}

// While `gap_pending` is set, `rpc_apply_pts` leaves the pts alone, so it stays at its value from
// before the gap. Where the pts need not stop, callers set `need_difference` alone.
void note_common_gap(MtpConnection& connection) {
    connection.need_difference = true;
    connection.gap_pending = true;
}

// An update with a count of 0 takes up no place in its sequence. It can neither leave a gap nor be
// found old.
bool advances_a_sequence(const TlUpdate& update) {
    return update.has_pts && update.pts_count > 0;
}

/// Makes the worker fetch an update again that we could not take now.
void note_dropped(MtpConnection& connection, const TlUpdate& update) {
    // An update outside the sequences has no gap that could be noted for it.
    if (!advances_a_sequence(update))
        return;
    // A channel has a sequence of its own, kept in its dialog; without a dialog there is nowhere
    // to note the gap.
    if (update.pts_peer.kind != PeerKind::channel)
        note_common_gap(connection);
    else if (DialogEntry* dialog = connection.dialogs.find(update.pts_peer))
        rpc_note_channel_gap(connection, *dialog);
}

/// Returns whether the update is to be delivered.
bool apply_channel_pts(MtpConnection& connection, DialogEntry& dialog, const TlUpdate& update) {
    // Summed in 64 bits, since two 32-bit values could overflow. With `channel_pts` 100 and a
    // count of 2, a pts of 102 is in turn, 105 leaves a gap, and 101 was applied before.
    const int64_t expected = int64_t{dialog.channel_pts} + update.pts_count;
    // A `channel_pts` of 0 or less means that none is known yet, so the first pts to come is
    // adopted as it is.
    if (dialog.channel_pts <= 0 || update.pts == expected) {
        dialog.channel_pts = update.pts;
        return true;
    }
    // The update is withheld and its pts not adopted; otherwise the updates missing before it
    // would count as applied.
    if (update.pts > expected) {
        rpc_note_channel_gap(connection, dialog);
        return false;
    }
    return !update.has_message || update.is_edit; // Applied before: only a new message would show twice.
}

bool apply_sequence(MtpConnection& connection, const TlUpdate& update) {
    if (!advances_a_sequence(update))
        return true;
    if (update.pts_peer.kind != PeerKind::channel) {
        // Here a gap does not withhold the update, unlike in a channel: `rpc_apply_pts` sets the
        // flags, and the events are queued all the same.
        rpc_apply_pts(connection, update.pts, update.pts_count);
        return true;
    }
    DialogEntry* dialog = connection.dialogs.find(update.pts_peer);
    // Without a dialog there is no pts to compare with, so the update is delivered.
    return !dialog || apply_channel_pts(connection, *dialog, update);
}

void take_update(MtpConnection& connection, const TlUpdate& update) {
    Events events = events_of(update);
    // A deletion is not among `events` and is counted as one more. Two events and a deletion need
    // room for three; with room for two the whole update is dropped, not delivered in part.
    const size_t room_needed = events.size() + (update.deleted_ids.empty() ? 0 : 1);
    // The room must be checked before the sequence, or the pts would move past an update that is
    // then not delivered, and nothing would ask for it again.
    if (connection.events.room() < room_needed)
        note_dropped(connection, update);
    else if (apply_sequence(connection, update))
        queue(connection, update, std::move(events));
}

void cache_named_users(MtpConnection& connection, const TlUpdates& container) {
    // The ids from all messages of the slice are gathered first, so that its users are scanned
    // once and not for each message.
    std::vector<uint64_t> user_ids;
    for (const TlUpdate& update : container.updates)
        tl_collect_user_ids(update.message, user_ids, SIZE_MAX);
    rpc_scan_users(connection, container.users, user_ids);
}

TlUpdates decode_slice(MtpConnection& connection, ByteView body, size_t skip) {
    // The decoder keeps these two states outside the reader. They are cleared first, so that what
    // is read below tells of this slice alone.
    tl_clear_unknown_ctor();
    tl_clear_updates_failed();
    TlReader reader(body);
    TlUpdates container = tl_decode_updates(reader, {.skip = skip});

    if (tl_last_unknown_ctor() != 0)
        connection.unknown_update_ctor = tl_last_unknown_ctor();
    // A reader that broke off counts as a loss only when it gave no update at all. Whatever was
    // decoded is still returned, and taken by the caller.
    if (tl_updates_failed() || (!reader.ok() && container.updates.empty())) {
        note_common_gap(connection);
        connection.updates_lost = true;
    }
    return container;
}

/// Where a container stands in the common sequence of containers.
enum class SeqOrder {
    unnumbered, ///< seq 0: its updates are ordered by their pts, if at all
    in_turn,    ///< the next one, or the first since the state is not known yet
    partly_new, ///< it starts at or below `seq` but ends above it
    repeat,     ///< taken before, or told by a difference since; or `seq` is wrong
    gap,        ///< some numbers before it never came
};

SeqOrder order_of(const MtpConnection& connection, const TlUpdates& container) {
    // With `seq` at 10, a container of 11 to 12 is in turn, one that starts at 13 leaves a gap, 9
    // to 11 is partly new, and 9 to 10 is a repeat.
    if (container.seq == 0)
        return SeqOrder::unnumbered;
    if (!connection.state_valid || container.seq_start == connection.seq + 1)
        return SeqOrder::in_turn;
    if (container.seq_start > connection.seq)
        return SeqOrder::gap;
    return container.seq > connection.seq ? SeqOrder::partly_new : SeqOrder::repeat;
}

/// Whether the update's pts says that it was applied before. One that no pts orders cannot tell.
bool old_by_pts(const MtpConnection& connection, const TlUpdate& update) {
    if (!advances_a_sequence(update))
        return false;
    // Without a known pts nothing can be called old. At a pts of 50, an update with 50 is old and
    // one with 51 is not.
    if (update.pts_peer.kind != PeerKind::channel)
        return connection.pts > 0 && update.pts <= connection.pts;
    const DialogEntry* dialog = connection.dialogs.find(update.pts_peer);
    return dialog && dialog->channel_pts > 0 && update.pts <= dialog->channel_pts;
}

/// Which updates of a container to take, by where it stands and whence it came.
bool is_taken(const MtpConnection& connection, const TlUpdate& update, SeqOrder order, UpdatesOrigin origin) {
    switch (order) {
    case SeqOrder::unnumbered:
    case SeqOrder::in_turn:
    case SeqOrder::gap:
        return true;
    case SeqOrder::partly_new:
        // An update that no pts orders counts as new here.
        return !old_by_pts(connection, update);
    // With the pts at 50, an update with 51 is taken and one with 50 is not, whatever the origin.
    // One without a pts is taken from an answer but not from a push.
    case SeqOrder::repeat:
        // The answer to our own call is told once, so what it carries is new unless its pts say otherwise; a push
        // that looks old brings only what its pts show to be new.
        return origin == UpdatesOrigin::answer ? !old_by_pts(connection, update)
                                               : advances_a_sequence(update) && !old_by_pts(connection, update);
    }
    // Each case above returns; this gives the function a value on every path.
    return true;
}

// Looks at the first update only, through a reader of its own, so the decoding proper still starts
// at the constructor. In the long form the vector's head is read first, and an empty vector ends
// the search; in both forms the next word is then the update's constructor.
bool starts_with_login_token(ByteView body) {
    TlReader reader(body);
    const uint32_t ctor = reader.u32();
    const bool has_update = ctor == tl_id::update_short || (ctor == tl_id::updates && reader.vector() > 0);
    return has_update && reader.u32() == tl_id::update_login_token;
}

} // namespace

bool rpc_is_updates_ctor(uint32_t ctor) {
    constexpr std::array family{tl_id::updates,
                                tl_id::updates_combined,
                                tl_id::update_short,
                                tl_id::update_short_message,
                                tl_id::update_short_chat_message,
                                tl_id::update_short_sent_message,
                                tl_id::updates_too_long};
    return std::find(family.begin(), family.end(), ctor) != family.end();
}

void rpc_handle_updates(MtpConnection& connection, ByteView updates, UpdatesOrigin origin) {
    // Too short for a constructor, which is read below without a further check.
    if (updates.size() < sizeof(uint32_t))
        return;
    // Noted before any sequence is looked at, so the flag is set even if the update itself is not
    // taken.
    if (starts_with_login_token(updates))
        login_token_seen = true;
    // This constructor brings no updates, so a difference must tell them. `gap_pending` stays as
    // it is.
    if (load_le<uint32_t>(updates) == tl_id::updates_too_long) {
        connection.need_difference = true;
        return;
    }

    TlUpdates slice = decode_slice(connection, updates, 0);
    // Judged once, before anything below moves `seq`, and kept for every slice of the container.
    const SeqOrder order = order_of(connection, slice);
    // The difference that a gap asks for moves `seq` on; what the container brings is taken meanwhile, since the
    // pts of its updates keep their own order.
    if (order == SeqOrder::gap)
        connection.need_difference = true;
    bool any_taken = false;
    // Each round decodes the same body again and passes over the updates already seen, whether
    // taken or not. If a slice held 100 of 250 updates, the rounds would skip 0, 100 and 200.
    for (size_t taken = 0;; slice = decode_slice(connection, updates, taken)) {
        cache_named_users(connection, slice);
        for (const TlUpdate& update : slice.updates) {
            // Asked anew for each update, because `take_update` may have moved the pts: in a
            // repeat, a second update with the same pts is then old.
            if (!is_taken(connection, update, order, origin))
                continue;
            take_update(connection, update);
            any_taken = true;
        }
        taken += slice.updates.size();
        if (!slice.truncated)
            break;
    }
    // A container that looks old and still brings something new, or that answers a call of ours made since, says
    // that `seq` went wrong: the difference sets it again.
    if (order == SeqOrder::repeat && (any_taken || origin == UpdatesOrigin::answer))
        connection.need_difference = true;
    // `slice` is now the last one decoded. The maximum keeps an older container from turning the
    // date back.
    connection.date = std::max(connection.date, slice.date);
    // After a gap `seq` must stay, or the missing containers would look like repeats; the
    // difference moves it.
    if (order == SeqOrder::in_turn || order == SeqOrder::partly_new)
        connection.seq = std::max(connection.seq, slice.seq);
}

void rpc_apply_pts(MtpConnection& connection, int32_t pts, int32_t pts_count) {
    // During a gap the pts must not move on, since that would hide what is missing.
    if (connection.gap_pending || pts_count <= 0)
        return;
    // From a pts of 100 with a count of 1, 101 advances, 103 notes a gap and leaves 100 in place,
    // and 99 changes nothing. A pts of 0 is not known yet and takes any positive value.
    if (connection.pts > 0 && int64_t{connection.pts} + pts_count < pts)
        note_common_gap(connection);
    else
        connection.pts = std::max(connection.pts, pts);
}

void rpc_hold_update(MtpConnection& connection, const TlUpdate& update) {
    // May fill the ring beyond its capacity. With 5000 events waiting `room` gives 0, and pushed
    // updates that yield events are dropped until fewer than 4096 wait.
    queue(connection, update, events_of(update));
}

void rpc_push_collected_events(MtpConnection& connection) {
    // Held without a look at the room, as in `rpc_hold_update`.
    for (const ReadStateEntry& state : tl_read_states_take())
        connection.events.hold(inbox_read_event(state.peer, state.read_max_id, state.unread_count));
}

bool rpc_clear_login_token_flag() {
    // Reads and resets in one step, so several tokens accepted since the last call are reported as
    // one.
    return std::exchange(login_token_seen, false);
}
