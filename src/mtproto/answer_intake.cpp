/*
 * Takes what is useful out of server answers and puts it into the connection: users, chats and
 * their photos. It also reads the header before a list of messages, and finds a place to go on
 * when a message cannot be decoded. Readers passed by reference move on past what was read, while
 * those passed by value serve for trials that leave the caller's position alone. Skipped messages
 * and missing invitees are gathered in two lists that live as long as the program and are shared
 * by all connections.
 */
#include "mtproto/answer_intake.h"

#include "mtproto/trace.h"
#include "tl/flag_bits.h"
#include "tl/object.h"
#include "tl/photo.h"
#include "tl/wire.h"

#include <algorithm>

namespace {

// Bounds both the number of rows searched for in an answer and the length of the gathered list.
constexpr size_t missing_invitees_max = 200;

bool has_name(const TlUser& user) {
    return !user.first_name.empty() || !user.last_name.empty() || !user.username.empty();
}

// Decoding alone could succeed on bytes that merely look like a message. The message must also be
// the top message of its dialog, and that dialog must stand at first_dialog or later.
bool is_wanted_top_message(const MtpConnection& connection, size_t first_dialog, TlReader reader) {
    const TlMessage message = tl_decode_message(reader);
    const auto index = connection.dialogs.index_of(message.peer);
    return reader.ok() && index && *index >= first_dialog && connection.dialogs[*index].top_message == message.id;
}

Resumption resumption_at(const MtpConnection& connection, size_t first_dialog, const TlReader& reader,
                         size_t trailing_size) {
    // The constructor is compared first, so a full trial decode is made just where a message could
    // begin.
    if (tl_is_message_ctor(reader.peek()) && is_wanted_top_message(connection, first_dialog, reader))
        return Resumption::at_message;
    if (reader.peek() == tl_id::vector && tl_read_chats_users(reader, trailing_size))
        return Resumption::at_chats;
    return Resumption::none;
}

/// The photo of the last record with that id, wherever in the answer it stands.
std::optional<TlPeerPhoto> photo_in_records(ByteView answer, TlType type, auto decode, uint64_t id) {
    // Stays empty when no record matches. A matching record without a photo does give a value, and
    // apply_photo then clears the photo that was known.
    std::optional<TlPeerPhoto> photo;
    tl_find_objects(TlReader(answer), type, [&](TlReader reader) {
        const auto record = decode(reader);
        if (reader.ok() && record.id == id)
            photo = {record.has_photo, record.photo_id, record.photo_dc_id};
    });
    return photo;
}

std::optional<TlPeerPhoto> photo_in_answer(ByteView answer, PhotoOwner owner, uint64_t id) {
    if (owner == PhotoOwner::chat)
        return photo_in_records(answer, TlType::Chat, tl_decode_chat, id);
    // This kind of answer carries the photo itself, so the id is not compared. If it cannot be
    // read, the user records are searched instead.
    if (TlReader reader(answer); reader.u32() == tl_id::photos_photo) {
        const TlPeerPhoto photo = tl_photo_id_dc(reader);
        if (reader.ok())
            return photo;
    }
    return photo_in_records(answer, TlType::User, tl_decode_user, id);
}

void apply_photo(auto& records, uint64_t id, const TlPeerPhoto& photo) {
    // Goes through the whole list, so several records with the same id are all updated; an id that
    // is not there changes nothing.
    for (auto& record : records) {
        if (record.id != id)
            continue;
        record.has_photo = photo.present;
        record.photo_id = photo.id;
        record.photo_dc_id = photo.dc_id;
    }
}

/// The rows, when `tail` is exactly a vector of `count` of them.
std::optional<MissingInvitees> read_invitee_rows(ByteView tail, size_t count) {
    namespace bit = tl_flag::missing_invitee;
    TlReader reader(tail);
    if (reader.u32() != tl_id::vector || reader.u32() != count)
        return std::nullopt;
    MissingInvitees rows;
    // The size is tested before the next word is read, so nothing is read behind the last row. A
    // wrong constructor ends the loop early, and the size check at the end rejects the rows.
    while (rows.size() < count && reader.u32() == tl_id::missing_invitee) {
        const uint32_t flags = reader.u32();
        rows.push_back({reader.u64(), (flags & bit::premium_would_allow_invite) != 0,
                        (flags & bit::premium_required_for_pm) != 0});
    }
    return rows.size() == count ? std::optional(rows) : std::nullopt;
}

} // namespace

std::optional<MessagesHeader> tl_read_messages_header(TlReader& reader, uint32_t ctor) {
    namespace bit = tl_flag::messages_messages_slice;
    // This form has no fields before its messages, so the reader is not moved.
    if (ctor == tl_id::messages_messages)
        return MessagesHeader{};
    const bool is_slice = ctor == tl_id::messages_messages_slice;
    if (!is_slice && ctor != tl_id::messages_channel_messages)
        return std::nullopt;

    // The fields must be read in exactly this order, including those that are dropped, or the
    // reader would not stand at the messages afterwards.
    MessagesHeader header;
    const uint32_t flags = reader.u32();
    if (!is_slice)
        reader.i32(); // The channel's pts.
    header.count = reader.i32();
    if (is_slice && (flags & bit::next_rate))
        header.next_rate = reader.i32();
    if (flags & bit::offset_id_offset)
        reader.i32();
    if (is_slice && (flags & bit::search_flood))
        reader.skip(TlType::SearchPostsFlood);
    return reader.ok() ? std::optional(header) : std::nullopt;
}

void rpc_cache_users(MtpConnection& connection, TlReader& reader) {
    constexpr uint32_t count_max = 1000;
    // The count is read from a copy. Above the limit nothing is cached, and the caller's reader
    // still stands before the vector.
    if (TlReader(reader).vector() > count_max)
        return;
    for (const TlUser& user : tl_decode_vector(reader, tl_decode_user))
        rpc_put_user(connection, user);
}

void rpc_cache_chats_users(MtpConnection& connection, TlReader& reader) {
    // The chats come first in the answer and need a statement of their own: as two arguments of
    // one call, the vectors could be decoded in either order.
    const auto chats = tl_decode_vector(reader, tl_decode_chat);
    rpc_cache_chats_users(connection, chats, tl_decode_vector(reader, tl_decode_user));
}

void rpc_cache_chats_users(MtpConnection& connection, std::span<const TlChat> chats, std::span<const TlUser> users) {
    for (const TlChat& chat : chats) {
        // Records without a title or a name are not put into the cache.
        if (!chat.title.empty())
            tl_cache_put_chat(connection, chat);
    }
    for (const TlUser& user : users) {
        if (has_name(user))
            tl_cache_put_user(connection, user);
    }
}

void rpc_cache_peers_after_messages(MtpConnection& connection, TlReader& reader) {
    // The topics stand between the messages and the chats and have to be passed for the chats to
    // be found.
    reader.skip_vector(TlType::ForumTopic);
    rpc_cache_chats_users(connection, reader);
}

void rpc_scan_users(MtpConnection& connection, std::span<const TlUser> answer_users,
                    std::span<const uint64_t> wanted_ids) {
    for (const TlUser& user : answer_users) {
        const bool is_wanted = std::find(wanted_ids.begin(), wanted_ids.end(), user.id) != wanted_ids.end();
        // A user the connection already has is left as it is.
        if (is_wanted && has_name(user) && !connection.users.find(user.id))
            tl_cache_put_user(connection, user);
    }
}

bool tl_read_chats_users(TlReader reader, size_t trailing_size) {
    constexpr uint32_t count_max = 10'000;
    for (const TlType type : {TlType::Chat, TlType::User}) {
        // The count is checked on a copy before the vector is walked, so a huge number from
        // misread bytes is turned down at once.
        if (TlReader(reader).vector() > count_max)
            return false;
        reader.skip_vector(type);
    }
    // Both vectors must end exactly trailing_size bytes before the end of the data, which makes a
    // chance match at a wrong position unlikely.
    return reader.ok() && reader.remaining() == trailing_size;
}

SkippedMessages& rpc_skipped_messages() {
    static SkippedMessages skipped;
    return skipped;
}

Resumption rpc_skip_unreadable_message(const MtpConnection& connection, size_t first_dialog, TlReader& reader,
                                       size_t start, size_t trailing_size, TlResult failure) {
    // Fetched before the search, whose trial decodes may meet unknown constructors of their own.
    const uint32_t unknown_ctor = failure == TL_DECODE_UNKNOWN_CTOR ? tl_last_unknown_ctor() : 0;
    const ByteView answer = reader.data();
    // Starts one word behind the message that failed and goes on word by word, as TL data is
    // aligned to words. With four-byte words and a start of 100, it tries 104, 108 and so on while
    // two words are left.
    for (size_t position = start + tl_word_size; position + 2 * tl_word_size <= answer.size();
         position += tl_word_size) {
        const TlReader candidate(answer, position);
        const Resumption resumption = resumption_at(connection, first_dialog, candidate, trailing_size);
        if (resumption == Resumption::none)
            continue;

        SkippedMessages& skipped = rpc_skipped_messages();
        ++skipped.count;
        // Zero means that none is noted yet, so the first unknown constructor is kept and later
        // ones are just counted.
        if (skipped.first_unknown_ctor == 0)
            skipped.first_unknown_ctor = unknown_ctor;
        mtp_log("   Notbetrieb: Nachricht ab %lu nicht lesbar, weiter bei %lu\n", start, position);
        // The caller's reader moves on success only; with Resumption::none it stays where it was.
        reader = candidate;
        return resumption;
    }
    return Resumption::none;
}

bool rpc_take_photo_answer(MtpConnection& connection, ByteView answer, PhotoOwner owner, uint64_t id) {
    const auto photo = photo_in_answer(answer, owner, id);
    // False means that the answer had no usable record and nothing was changed. True does not
    // promise that a stored record had this id.
    if (!photo)
        return false;
    if (owner == PhotoOwner::chat) {
        apply_photo(connection.chats, id, *photo);
    } else {
        // A user can stand in several lists, each with its own copy of the photo fields, so all
        // three are updated.
        apply_photo(connection.users, id, *photo);
        apply_photo(connection.members, id, *photo);
        apply_photo(connection.peer_cache.users, id, *photo);
    }
    return true;
}

MissingInvitees& missing_invitees() {
    static MissingInvitees invitees;
    return invitees;
}

size_t rpc_find_missing_invitees(ByteView answer) {
    // The rows are looked for from the end, so that an update we cannot read does not hide them.
    constexpr size_t head_size = 8;
    // A row is its constructor and flags with four bytes each and an id with eight; the head is
    // the vector's constructor and its count.
    constexpr size_t row_size = 16;
    // Each count is tried with the tail it would need: two rows take 8 + 2 * 16 = 40 bytes. The
    // size test keeps the tail within the answer.
    for (size_t count = 0; count <= missing_invitees_max && head_size + count * row_size <= answer.size(); ++count) {
        const auto rows = read_invitee_rows(answer.last(head_size + count * row_size), count);
        if (!rows)
            continue;
        MissingInvitees& invitees = missing_invitees();
        invitees.insert(invitees.end(), rows->begin(), rows->end());
        // Rows are added to those of earlier answers and the newest are cut at the limit. With 150
        // held and 100 found, 200 stay, yet 100 is returned.
        invitees.resize(std::min(invitees.size(), missing_invitees_max));
        return count;
    }
    return 0;
}
