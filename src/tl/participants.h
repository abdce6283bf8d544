#pragma once

// The members of groups and channels.

#include "tl/user.h"

enum class MemberRole : uint8_t {
    member = 0,
    creator = 1,
    admin = 2,
    restricted = 3,
    // Only tl_decode_channel_participant() reports these two.
    kicked = 4,
    left = 5,
};

struct ParticipantRole {
    uint64_t user_id = 0;
    MemberRole role = MemberRole::member;
    bool can_edit = false; ///< the own account may edit this admin
    uint32_t rights = 0;   ///< admin rights, or the banned rights of a restricted member
    int32_t until = 0;     ///< the end of a restriction
    std::string rank;      ///< at most 47 bytes
    uint64_t actor_id = 0; ///< who promoted or restricted the member
    int32_t date = 0;      ///< and when
};

enum class ParticipantKind : uint8_t { none = 0, member = 1, creator = 2, admin = 3, banned = 4, left = 5 };

/// A member as an event of the admin log describes it.
struct ParticipantInfo {
    ParticipantKind kind = ParticipantKind::none;
    bool left = false; ///< a banned member who is no longer in the chat
    PeerEntry peer;
    uint32_t admin_rights = 0;
    uint32_t banned_rights = 0;
    int32_t until = 0;
    int32_t subscription_until = 0;
};

inline constexpr size_t tl_max_participants = 200;

/// Each list holds at most tl_max_participants entries.
struct TlMemberList {
    std::vector<uint64_t> ids; ///< in the order of the answer; in a basic group the creator is first
    std::vector<TlUser> users; ///< the answer's users vector
    int32_t total = 0;
};

struct TlChannelParticipant {
    MemberRole role = MemberRole::member;
    ParticipantRole details; ///< empty for a departed member and for a plain one without a rank
};

// These three read an answer whose constructor id has been read, and refill the two lists below.

/// The messages.chatFull of a basic group. Once the members are known, a failure only costs the users.
TlMemberList tl_decode_messages_chat_full(TlReader& reader);
TlMemberList tl_decode_channel_participants(TlReader& reader);
TlChannelParticipant tl_decode_channel_participant(TlReader& reader);

/// The member ids of the last such answer on this thread.
std::span<const uint64_t> tl_last_participants();
/// Its creator, admins, restricted members and members with a rank.
std::span<const ParticipantRole> tl_last_participant_roles();

ParticipantInfo tl_decode_participant_record(TlReader& reader);
