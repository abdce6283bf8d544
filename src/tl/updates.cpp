#include "tl/updates.h"

#include "tl/decoder_state.h"
#include "tl/dialog.h"
#include "tl/entities.h"
#include "tl/message.h"
#include "tl/object.h"

namespace {

/// Far more than one difference is asked for. It bounds what a hostile answer can make us allocate.
constexpr size_t max_other_updates = 4096;

/// Keeps those of the records offered to it that fall into a slice.
template <typename Record>
class SliceCollector {
public:
    SliceCollector(std::vector<Record>& records, TlSlice slice) : m_records(records), m_slice(slice) {}

    void offer(Record&& record) {
        if (m_offered++ >= m_slice.skip && m_records.size() < m_slice.capacity)
            m_records.push_back(std::move(record));
    }

    bool is_first_slice() const { return m_slice.skip == 0; }
    bool is_truncated() const { return m_offered > m_slice.skip + m_records.size(); }

private:
    std::vector<Record>& m_records;
    TlSlice m_slice;
    size_t m_offered = 0;
};

TlUpdate read_short_message(TlObject& source) {
    TlUpdate update;
    update.has_message = update.has_pts = true;
    TlMessage& message = update.message;
    message.flags = source.flags();
    message.out = source.has(TlField::out);
    message.id = source.i32(TlField::id);

    const uint64_t sender_id = source.u64(TlField::from_id);
    message.peer = tl_read_peer_id(source);
    const bool in_group = message.peer.kind == PeerKind::chat;
    message.has_from = in_group || !message.out;
    if (message.has_from)
        message.from = in_group ? PeerEntry{PeerKind::user, sender_id} : message.peer;

    tl_message_set_text(message, source.string(TlField::message));
    update.pts = source.i32(TlField::pts);
    update.pts_count = source.i32(TlField::pts_count);
    message.date = source.u32(TlField::date);
    tl_read_message_origin(source, message);
    source.read(TlField::entities, tl_decode_entities, message);
    source.finish();
    return update;
}

void collect_update(const TlReader& reader, TlUpdate&& update, SliceCollector<TlUpdate>& updates) {
    if (!reader.ok())
        tl_set_updates_failed();
    else if (tl_update_has_content(update))
        updates.offer(std::move(update));
}

void read_container(TlObject& source, SliceCollector<TlUpdate>& updates, TlUpdates& container) {
    TlReader& reader = source.reader();
    const auto read_update = [&] { collect_update(reader, tl_decode_update(reader), updates); };
    if (source.seek(TlField::update))
        read_update();
    if (source.seek(TlField::updates))
        reader.each(read_update);
    if (!reader.ok())
        tl_set_updates_failed();

    container.users = source.list(TlField::users, tl_decode_user);
    for (const TlUser& user : container.users)
        tl_remember_user(user);
    container.chats = source.list(TlField::chats, tl_decode_chat);
    for (const TlChat& chat : container.chats)
        tl_remember_chat(chat);
    container.date = source.i32(TlField::date);
    constexpr int32_t not_named = -1; // only a combined container names its first number
    container.seq_start = source.i32(TlField::seq_start, not_named);
    container.seq = source.i32(TlField::seq);
    if (container.seq_start == not_named)
        container.seq_start = container.seq;
}

void sort_other_update(TlUpdate&& update, SliceCollector<TlMessage>& messages, TlDifferenceContent& content) {
    if (update.has_message && !update.is_edit) {
        messages.offer(std::move(update.message));
        return;
    }
    if (!messages.is_first_slice())
        return;
    if (update.has_read_inbox)
        tl_read_state_put({update.read_inbox_peer, update.read_inbox_max_id, update.read_inbox_unread});
    else if (tl_update_has_content(update) && content.other_updates.size() < max_other_updates)
        content.other_updates.push_back(std::move(update));
}

/// Reads the messages and the other updates. Gives whether there were more messages than the slice holds.
bool read_changes(TlObject& source, TlSlice slice, TlDifferenceContent& content) {
    TlReader& reader = source.reader();
    SliceCollector messages{content.messages, slice};
    if (source.seek(TlField::new_messages)) {
        reader.each([&] {
            if (TlMessage message = tl_decode_message(reader); reader.ok())
                messages.offer(std::move(message));
        });
    }
    // This client starts no secret chats, so none of their messages can be meant for it.
    if (source.count(TlField::new_encrypted_messages) != 0)
        reader.fail();
    if (source.seek(TlField::other_updates)) {
        reader.each([&] {
            if (TlUpdate update = tl_decode_update(reader); reader.ok())
                sort_other_update(std::move(update), messages, content);
        });
    }
    return messages.is_truncated();
}

void read_peers(TlObject& source, TlAnswerPeers& peers) {
    peers.chats = source.list(TlField::chats, tl_decode_chat);
    peers.users = source.list(TlField::users, tl_decode_user);
}

} // namespace

TlUpdates tl_decode_updates(TlReader& reader, TlSlice slice) {
    TlObject source{reader, TlType::Updates};
    TlUpdates container;
    SliceCollector updates{container.updates, slice};
    if (source.is(tl_id::update_short_sent_message))
        reader.fail_unknown(source.id()); // only the call that sent the message knows its chat and text
    else if (source.has(TlField::message))
        collect_update(reader, read_short_message(source), updates);
    else if (source)
        read_container(source, updates, container);
    container.truncated = updates.is_truncated();
    return container;
}

TlDifference tl_decode_difference(TlReader& reader, TlSlice slice) {
    TlObject source{reader, TlType::UpdatesDifference};
    const bool is_slice = source.is(tl_id::updates_difference_slice);
    TlDifference difference;
    difference.more = is_slice || source.is(tl_id::updates_difference_too_long);
    if (!source.has(TlField::new_messages)) {
        difference.state.pts = source.i32(TlField::pts);
        difference.state.date = source.i32(TlField::date);
        difference.state.seq = source.i32(TlField::seq);
        return difference;
    }
    difference.truncated = read_changes(source, slice, difference);
    read_peers(source, difference);
    difference.state = source.read(is_slice ? TlField::intermediate_state : TlField::state, tl_decode_updates_state);
    return difference;
}

TlChannelDifference tl_decode_channel_difference(TlReader& reader, size_t capacity) {
    TlAttempt attempt{reader};
    TlObject source{attempt.reader(), TlType::UpdatesChannelDifference};
    TlChannelDifference difference;
    difference.is_final = source.has(TlField::final);
    difference.too_long = source.is(tl_id::updates_channel_difference_too_long);
    difference.pts = source.i32(TlField::pts);
    source.i32(TlField::timeout);
    const TlDialog dialog = source.read(TlField::dialog, tl_decode_dialog);
    if (!attempt.succeed_if_ok())
        return difference;

    if (difference.too_long) {
        difference.pts = dialog.channel_pts;
        tl_read_state_put({dialog.peer, dialog.read_inbox_max_id, dialog.unread_count});
    }
    const bool is_truncated = read_changes(source, {.capacity = capacity}, difference);
    difference.incomplete = is_truncated || !source;
    read_peers(source, difference);
    return difference;
}

UpdatesState tl_decode_updates_state(TlReader& reader) {
    TlObject state{reader, TlType::UpdatesState};
    return {state.i32(TlField::pts), state.i32(TlField::qts), state.i32(TlField::date), state.i32(TlField::seq),
            state.i32(TlField::unread_count)};
}
