/*
 * Decodes one update into a TlUpdate, a flat record with a group of fields for each sort of news.
 * tl_decode_update() looks up a reader by the constructor id, and that reader fills its group and
 * usually sets a flag to announce it; tl_update_has_content() then asks whether any group counts.
 * Paired constructors share a reader, which tells them apart by the fields present or by the id.
 * Some readers borrow update.message to carry a peer and an id without setting has_message. Fields
 * may be filled before the bytes run out, so ask the TlReader's ok() first.
 */
#include "tl/update.h"

#include "tl/decoder_state.h"
#include "tl/draft.h"
#include "tl/message.h"
#include "tl/object.h"
#include "tl/poll.h"
#include "tl/reactions.h"
#include "tl/star_gift.h"

namespace {

constexpr size_t max_read_contents_ids = 32;
constexpr size_t max_listed_peers = 10;
constexpr size_t draft_capacity = 4096;

PeerEntry read_peer(TlObject& source) {
    return source.read(TlField::peer, tl_decode_peer);
}

/// The channel of an update that names one by its id, else no peer.
PeerEntry read_channel(TlObject& source) {
    return source.has(TlField::channel_id) ? PeerEntry{PeerKind::channel, source.u64(TlField::channel_id)}
                                           : PeerEntry{};
}

/// For the pairs of updates of which one names a peer and the other a channel.
PeerEntry read_peer_or_channel(TlObject& source) {
    return source.has(TlField::peer) ? read_peer(source) : read_channel(source);
}

/// Whether the update is about the chat itself, not about one of its threads or sub-chats.
bool concerns_whole_chat(TlObject& source) {
    // An update for a thread with top_msg_id 25 fails this, so its callers do not apply it to the
    // chat as a whole.
    return !source.has(TlField::top_msg_id) && !source.has(TlField::saved_peer_id);
}

// Takes the sequence fields. has_pts tells a missing pts from a pts of 0; whose sequence it
// belongs to is up to the caller, who sets pts_peer for a channel.
void read_pts(TlObject& source, TlUpdate& update) {
    update.has_pts = source.has(TlField::pts);
    update.pts = source.i32(TlField::pts);
    update.pts_count = source.i32(TlField::pts_count);
}

void read_message(TlObject& source, TlUpdate& update) {
    update.has_message = true;
    update.is_edit = source.is(tl_id::update_edit_message) || source.is(tl_id::update_edit_channel_message);
    update.message = source.read(TlField::message, tl_decode_message);
    read_pts(source, update);
}

void read_channel_message(TlObject& source, TlUpdate& update) {
    read_message(source, update);
    update.pts_peer = update.message.peer;
}

// Serves both deletions: without a channel_id, pts_peer stays empty and the ids belong to chats
// other than channels. No limit is put on the ids, unlike in read_contents().
void read_deletion(TlObject& source, TlUpdate& update) {
    update.has_deleted = true;
    update.deleted_in_channel = source.has(TlField::channel_id);
    update.pts_peer = read_channel(source);
    update.channel_id = update.pts_peer.id;
    update.deleted_ids = source.read(TlField::messages, &TlReader::i32_vector);
    read_pts(source, update);
}

void read_inbox(TlObject& source, TlUpdate& update) {
    const PeerEntry peer = read_peer_or_channel(source);
    // A channel's pts counts even when only a thread was read, so pts_peer and read_pts() stay
    // outside the check below.
    if (source.has(TlField::channel_id))
        update.pts_peer = peer;
    if (concerns_whole_chat(source)) {
        update.has_read_inbox = true;
        update.read_inbox_peer = peer;
        update.read_inbox_max_id = source.i32(TlField::max_id);
        update.read_inbox_unread = source.i32(TlField::still_unread_count);
    }
    read_pts(source, update);
}

void read_outbox(TlObject& source, TlUpdate& update) {
    update.has_read_outbox = true;
    update.read_outbox_peer = read_peer_or_channel(source);
    update.read_outbox_max_id = source.i32(TlField::max_id);
    read_pts(source, update);
}

void read_contents(TlObject& source, TlUpdate& update) {
    update.read_contents_peer = read_channel(source);
    update.read_contents_ids = source.list(TlField::messages, std::mem_fn(&TlReader::i32), max_read_contents_ids);
    // The ids are filled in for a thread too, but only this flag makes them count, and it needs
    // the whole chat and at least one id.
    update.has_read_contents = !update.read_contents_ids.empty() && concerns_whole_chat(source);
    read_pts(source, update);
}

// The page itself is not kept. Only the pts matters, and tl_update_has_content() gives false for
// such an update.
void read_web_page(TlObject& source, TlUpdate& update) {
    update.pts_peer = read_channel(source);
    read_pts(source, update);
}

// Uses update.message as a carrier: only its peer, its id and what the reactions decoder writes
// are filled, and has_message is not set.
void read_reactions(TlObject& source, TlUpdate& update) {
    update.reactions_changed = true;
    update.message.peer = read_peer(source);
    update.message.id = source.i32(TlField::msg_id);
    source.read(TlField::reactions, tl_decode_message_reactions, update.message);
}

void read_poll(TlObject& source, TlUpdate& update) {
    TlMessage& message = update.message;
    update.poll_changed = message.has_poll = true;
    message.peer = read_peer(source);
    message.id = source.i32(TlField::msg_id);
    // Held back until both decoders have run: they are given the same message.poll, and the
    // update's own id has to win, also when the update brings results without a poll.
    const uint64_t poll_id = source.u64(TlField::poll_id);
    source.read(TlField::poll, tl_decode_poll, message.poll);
    source.read(TlField::results, tl_decode_poll_results, message.poll);
    message.poll.poll_id = poll_id;
}

void read_views(TlObject& source, TlUpdate& update) {
    update.views_changed = update.message.has_views = true;
    update.message.peer = read_channel(source);
    update.message.id = source.i32(TlField::id);
    update.message.views = source.i32(TlField::views);
}

void read_chat_change(TlObject& source, TlUpdate& update) {
    const PeerEntry chat = tl_read_peer_id(source);
    update.chat_changed = true;
    update.changed_peer_kind = chat.kind;
    update.changed_peer_id = chat.id;
}

void read_user_change(TlObject& source, TlUpdate& update) {
    update.user_changed = true;
    update.changed_user_id = source.u64(TlField::user_id);
}

void read_user_status(TlObject& source, TlUpdate& update) {
    update.has_user_status = true;
    update.status_user_id = source.u64(TlField::user_id);
    const TlUserStatus status = source.read(TlField::status, tl_decode_user_status);
    update.status_kind = status.kind;
    update.status_time = status.time;
}

void read_typing(TlObject& source, TlUpdate& update) {
    const PeerEntry chat = tl_read_peer_id(source);
    update.typing_kind = chat.kind;
    update.typing_chat_id = chat.id;
    update.typing_from = source.read(TlField::from_id, tl_decode_peer);
    const std::optional<ChatAction> action = source.read(TlField::action, tl_decode_typing_action);
    // An action that gives no value leaves typing_valid false, so the update does not count as
    // content although its peers are filled.
    update.typing_valid = action.has_value();
    update.typing_action = action.value_or(ChatAction::none);
}

void note_filters(TlObject&, TlUpdate& update) {
    update.filters_changed = true;
}

void note_saved_pins(TlObject&, TlUpdate& update) {
    update.saved_pinned_changed = true;
}

// The peer is read before the limit is checked, so that the walk over a vector stays in step.
// Entries without a peer, and peers after the tenth, are dropped.
void add_pinned_peer(TlReader& reader, TlUpdate& update) {
    const PeerEntry peer = tl_decode_dialog_peer(reader);
    if (peer.kind != PeerKind::none && update.pinned_peers.size() < max_listed_peers)
        update.pinned_peers.push_back(peer);
}

void read_pinned_dialog(TlObject& source, TlUpdate& update) {
    update.pinned = source.has(TlField::pinned);
    update.pinned_folder_id = source.i32(TlField::folder_id);
    source.read(TlField::peer, add_pinned_peer, update);
    update.has_pinned_dialogs = !update.pinned_peers.empty();
}

void read_pinned_order(TlObject& source, TlUpdate& update) {
    update.pinned_folder_id = source.i32(TlField::folder_id);
    // Without an order there is no new list to apply. An order that is present but empty does
    // count: it sets both flags and leaves the list empty.
    if (!source.seek(TlField::order))
        return;
    update.has_pinned_dialogs = update.pinned_order = true;
    source.reader().each([&] { add_pinned_peer(source.reader(), update); });
}

// Rows after the tenth are visited but not stored. No flag is set here; tl_update_has_content()
// looks at the list instead.
void read_folder_peers(TlObject& source, TlUpdate& update) {
    source.each(TlField::folder_peers, [&](TlObject& row) {
        if (update.folder_peers.size() < max_listed_peers)
            update.folder_peers.push_back({read_peer(row), row.i32(TlField::folder_id)});
    });
    read_pts(source, update);
}

void read_unread_mark(TlObject& source, TlUpdate& update) {
    const PeerEntry peer = source.read(TlField::peer, tl_decode_dialog_peer);
    // A mark on a sub-chat, or on an entry without a peer, must not change the mark of a whole
    // chat, so the group stays unannounced.
    if (peer.kind == PeerKind::none || !concerns_whole_chat(source))
        return;
    update.has_unread_flag = true;
    update.unread_flag_peer = peer;
    update.unread_flag = source.has(TlField::unread);
}

void read_draft(TlObject& source, TlUpdate& update) {
    // Three cases are told apart. A draft for the chat sets draft_for_chat; one for thread 25
    // leaves it false and puts 25 in draft_topic; one for a sub-chat sets neither and so does not
    // count as content.
    update.draft_for_chat = concerns_whole_chat(source);
    update.draft_peer = read_peer(source);
    if (!source.has(TlField::saved_peer_id))
        update.draft_topic = source.i32(TlField::top_msg_id);
    TlDraft draft = source.read(TlField::draft, tl_decode_draft, draft_capacity);
    update.draft_text = std::move(draft.text);
    update.draft_date = draft.date;
}

void read_pinned_messages(TlObject& source, TlUpdate& update) {
    update.has_pinned_messages = true;
    update.pinned_messages_peer = read_peer_or_channel(source);
    if (source.is(tl_id::update_pinned_messages))
        read_pts(source, update);
}

// Fills the fields that the topic settings share, from the update itself or from a notify target
// nested in it. The meaning of peer_setting_flags depends on the kind, so it is left to the
// callers.
void read_topic_setting(TlObject& source, TlUpdate& update, TlPeerSetting kind) {
    update.has_peer_setting = true;
    update.peer_setting_kind = kind;
    update.peer_setting_peer = read_peer(source);
    update.peer_setting_value =
        source.i32(kind == TlPeerSetting::topic_muted ? TlField::top_msg_id : TlField::topic_id);
}

void read_notify_settings(TlObject& source, TlUpdate& update) {
    // The target lives only as long as the if statement, so the nested object is closed before the
    // settings that follow it are read.
    if (TlObject target = source.object(TlField::peer); target.is(tl_id::notify_forum_topic)) {
        read_topic_setting(target, update, TlPeerSetting::topic_muted);
    } else {
        // Targets that are neither one peer nor one topic leave has_notify false, and the mute
        // time read below is then dropped.
        update.has_notify = target.is(tl_id::notify_peer);
        update.notify_peer = read_peer(target);
    }
    const int32_t mute_until = source.read(TlField::notify_settings, tl_decode_notify_settings);
    // For a topic the mute time travels in peer_setting_flags, which for other kinds holds bits or
    // a yes or no.
    if (update.has_notify)
        update.notify_mute_until = mute_until;
    else if (update.has_peer_setting)
        update.peer_setting_flags = mute_until;
}

void read_pinned_topic(TlObject& source, TlUpdate& update) {
    read_topic_setting(source, update, TlPeerSetting::topic_pinned);
    update.peer_setting_flags = source.has(TlField::pinned);
}

void read_topic_order(TlObject& source, TlUpdate& update) {
    read_topic_setting(source, update, TlPeerSetting::topic_order);
}

void read_topic_change(TlObject& source, TlUpdate& update) {
    read_topic_setting(source, update, TlPeerSetting::topic_changed);
    if (source.has(TlField::title) || source.has(TlField::icon_emoji_id))
        update.peer_setting_flags |= TlUpdate::topic_look_changed;
    // The closed field has three states: absent sets no bit, false sets topic_state_given alone,
    // and true sets topic_closed as well. A change of title alone thus does not look like a
    // reopening.
    if (source.has(TlField::closed))
        update.peer_setting_flags |= TlUpdate::topic_state_given;
    if (source.boolean(TlField::closed))
        update.peer_setting_flags |= TlUpdate::topic_closed;
}

void read_blocked(TlObject& source, TlUpdate& update) {
    update.has_blocked = true;
    update.blocked = source.has(TlField::blocked);
    update.blocked_peer = source.read(TlField::peer_id, tl_decode_peer);
}

void read_history_ttl(TlObject& source, TlUpdate& update) {
    update.has_history_ttl = true;
    update.ttl_peer = read_peer(source);
    update.ttl_period = source.i32(TlField::ttl_period);
}

void read_forum_view(TlObject& source, TlUpdate& update) {
    update.has_forum_view = true;
    update.forum_view_peer = read_channel(source);
    // The field can be present and false, so its value is read and not just its presence, unlike
    // blocked in read_blocked().
    update.forum_view_as_messages = source.boolean(TlField::enabled);
}

void read_stars_balance(TlObject& source, TlUpdate& update) {
    const TlStarsAmount balance = source.read(TlField::balance, tl_decode_stars_amount);
    update.has_stars_balance = true;
    update.stars_balance = balance.amount;
    update.stars_is_ton = balance.is_ton;
}

PeerEntry chat_of_message(TlObject& source) {
    return source.object(TlField::message).read(TlField::peer_id, tl_decode_peer);
}

void read_scheduled(TlObject& source, TlUpdate& update) {
    update.scheduled_changed = true;
    // A new message brings its chat inside itself; a deletion names the peer directly.
    update.scheduled_peer = source.has(TlField::message) ? chat_of_message(source) : read_peer(source);
}

void read_welcome_message(TlObject& source, TlUpdate& update) {
    const TlWelcomeMessage welcome = source.read(TlField::message, tl_decode_welcome_message);
    // A message that is not a template is read but leaves the update without content.
    update.welcome_changed = welcome.is_template;
    if (welcome.is_template)
        update.welcome_peer = welcome.message.peer;
}

void read_welcome_deletion(TlObject& source, TlUpdate& update) {
    update.welcome_changed = true;
    update.welcome_peer = read_peer(source);
}

// Puts the read mark of a discussion thread into the general aux fields. Whoever uses them has to
// go by this same assignment; aux_variant is true for the outbox and false for the inbox.
void read_discussion(TlObject& source, TlUpdate& update) {
    update.aux_present = true;
    update.aux_variant = source.is(tl_id::update_read_channel_discussion_outbox);
    update.aux_id = source.u64(TlField::channel_id);
    update.aux_value1 = source.i32(TlField::top_msg_id);
    update.aux_value2 = source.i32(TlField::read_max_id);
    update.aux_id2 = source.u64(TlField::broadcast_id);
    update.aux_value3 = source.i32(TlField::broadcast_post);
}

// Notes the channel in the decoder's own state and leaves the update empty, so the result alone
// does not show it. The note waits for finish(), so that an update that breaks off does not leave
// one behind.
void read_channel_too_long(TlObject& source, TlUpdate&) {
    const uint64_t channel_id = source.u64(TlField::channel_id);
    if (source.finish())
        tl_note_too_long_channel(channel_id);
}

// Each reader gets the open object and the update to fill. A new kind of update needs a row here
// and, if it brings a flag of its own, a place in tl_update_has_content() as well.
constexpr std::pair<uint32_t, void (*)(TlObject&, TlUpdate&)> update_readers[] = {
    {tl_id::update_new_message, read_message},
    {tl_id::update_edit_message, read_message},
    {tl_id::update_new_channel_message, read_channel_message},
    {tl_id::update_edit_channel_message, read_channel_message},
    {tl_id::update_delete_messages, read_deletion},
    {tl_id::update_delete_channel_messages, read_deletion},
    {tl_id::update_read_history_inbox, read_inbox},
    {tl_id::update_read_channel_inbox, read_inbox},
    {tl_id::update_read_history_outbox, read_outbox},
    {tl_id::update_read_channel_outbox, read_outbox},
    {tl_id::update_read_messages_contents, read_contents},
    {tl_id::update_channel_read_messages_contents, read_contents},
    {tl_id::update_web_page, read_web_page},
    {tl_id::update_channel_web_page, read_web_page},
    {tl_id::update_message_reactions, read_reactions},
    {tl_id::update_message_poll, read_poll},
    {tl_id::update_channel_message_views, read_views},
    {tl_id::update_chat, read_chat_change},
    {tl_id::update_channel, read_chat_change},
    {tl_id::update_user, read_user_change},
    {tl_id::update_user_status, read_user_status},
    {tl_id::update_user_typing, read_typing},
    {tl_id::update_chat_user_typing, read_typing},
    {tl_id::update_channel_user_typing, read_typing},
    {tl_id::update_dialog_filter, note_filters},
    {tl_id::update_dialog_filter_order, note_filters},
    {tl_id::update_dialog_filters, note_filters},
    {tl_id::update_saved_dialog_pinned, note_saved_pins},
    {tl_id::update_pinned_saved_dialogs, note_saved_pins},
    {tl_id::update_dialog_pinned, read_pinned_dialog},
    {tl_id::update_pinned_dialogs, read_pinned_order},
    {tl_id::update_folder_peers, read_folder_peers},
    {tl_id::update_dialog_unread_mark, read_unread_mark},
    {tl_id::update_dialog_unread_mark_old, read_unread_mark},
    {tl_id::update_draft_message, read_draft},
    {tl_id::update_pinned_messages, read_pinned_messages},
    {tl_id::update_pinned_channel_messages, read_pinned_messages},
    {tl_id::update_notify_settings, read_notify_settings},
    {tl_id::update_pinned_forum_topic, read_pinned_topic},
    {tl_id::update_pinned_forum_topics, read_topic_order},
    {tl_id::update_forum_topic_change, read_topic_change},
    {tl_id::update_peer_blocked, read_blocked},
    {tl_id::update_peer_history_ttl, read_history_ttl},
    {tl_id::update_channel_view_forum_as_messages, read_forum_view},
    {tl_id::update_stars_balance, read_stars_balance},
    {tl_id::update_new_scheduled_message, read_scheduled},
    {tl_id::update_delete_scheduled_messages, read_scheduled},
    {tl_id::update_new_ephemeral_message, read_welcome_message},
    {tl_id::update_edit_ephemeral_message, read_welcome_message},
    {tl_id::update_delete_ephemeral_messages, read_welcome_deletion},
    {tl_id::update_read_channel_discussion_inbox, read_discussion},
    {tl_id::update_read_channel_discussion_outbox, read_discussion},
    {tl_id::update_channel_too_long, read_channel_too_long},
};

} // namespace

TlUpdate tl_decode_update(TlReader& reader) {
    TlObject source{reader, TlType::Update};
    TlUpdate update;
    // An id without a row leaves the update at its defaults, which is not a failure in itself.
    if (const auto read = tl_value_for(update_readers, source.id()))
        read(source, update);
    return update;
}

// has_pts is not among these: an update may have no content and still carry a pts, as those for
// web pages can.
bool tl_update_has_content(const TlUpdate& update) {
    return update.has_message || update.has_deleted || update.has_read_outbox || update.has_read_inbox
           || update.has_read_contents || update.reactions_changed || update.poll_changed || update.views_changed
           || update.typing_valid || update.has_user_status || update.chat_changed || update.filters_changed
           || update.has_pinned_dialogs || !update.folder_peers.empty() || update.has_notify || update.has_unread_flag
           || update.has_forum_view || update.has_pinned_messages || update.draft_for_chat || update.draft_topic != 0
           || update.scheduled_changed || update.welcome_changed || update.user_changed || update.aux_present
           || update.has_peer_setting || update.has_stars_balance || update.has_blocked || update.has_history_ttl
           || update.saved_pinned_changed;
}
