#pragma once

// The after-care that many answers need: their heads, their trailing chats and users, a new photo.

#include "mtproto/connection.h"
#include "tl/reader.h"

struct MessagesHeader {
    int32_t count = 0; ///< Of all matching messages; zero when the answer holds them all.
    std::optional<int32_t> next_rate;
};

/// Reads a `messages.Messages` from behind its constructor up to its message vector.
std::optional<MessagesHeader> tl_read_messages_header(TlReader& reader, uint32_t ctor);

/// Puts a `Vector<User>` into the user table, as far as it decodes.
void rpc_cache_users(MtpConnection& connection, TlReader& reader);

/// Puts those of a `Vector<Chat>` and a `Vector<User>` that have a name into the peer caches, as far as they decode.
void rpc_cache_chats_users(MtpConnection& connection, TlReader& reader);

/// The same for records that have been decoded.
void rpc_cache_chats_users(MtpConnection& connection, std::span<const TlChat> chats, std::span<const TlUser> users);

/// The same, starting at the `Vector<ForumTopic>` that follows an answer's messages.
void rpc_cache_peers_after_messages(MtpConnection& connection, TlReader& reader);

/// Caches the wanted ones among an answer's users, unless they have no name or the user table knows them.
void rpc_scan_users(MtpConnection& connection, std::span<const TlUser> answer_users,
                    std::span<const uint64_t> wanted_ids);

/// Whether a `Vector<Chat>` and a `Vector<User>` start here and end `trailing_size` bytes before the end.
bool tl_read_chats_users(TlReader reader, size_t trailing_size);

/// What the chat-list load has had to pass over. The load resets it.
struct SkippedMessages {
    uint32_t count = 0;
    uint32_t first_unknown_ctor = 0;
};

SkippedMessages& rpc_skipped_messages();

enum class Resumption { none, at_message, at_chats };

/// Lets the chat-list load go on behind a message that did not decode, which began at `start`: moves the reader to
/// the next top message of a dialog from `first_dialog` on, or to the chats.
Resumption rpc_skip_unreadable_message(const MtpConnection& connection, size_t first_dialog, TlReader& reader,
                                       size_t start, size_t trailing_size, TlResult failure);

enum class PhotoOwner { user, chat };

/// Takes the photo that was just set out of the answer, into every record of its owner. False when there is none.
bool rpc_take_photo_answer(MtpConnection& connection, ByteView answer, PhotoOwner owner, uint64_t id);

/// A user whom the service refused to add to a chat.
struct MissingInvitee {
    uint64_t user_id = 0;
    bool premium_would_allow_invite = false;
    bool premium_required_for_pm = false;
};

using MissingInvitees = std::vector<MissingInvitee>;

/// Grows, up to 200 entries, until the worker clears it.
MissingInvitees& missing_invitees();

/// Appends the rows that end a `messages.invitedUsers` to `missing_invitees()`, and returns their number.
size_t rpc_find_missing_invitees(ByteView answer);
