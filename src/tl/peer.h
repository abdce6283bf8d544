#pragma once

// Peers, and the small objects that describe a user or a chat.
//
// Every decoder of this library reads one object, from its constructor id to its last byte, and reports failure
// through the reader. After a failure its result is only partly filled. All texts are UTF-8.

#include "core/service_kinds.h"
#include "tl/reader.h"

#include <optional>

class TlObject;

struct PeerEntry {
    PeerKind kind = PeerKind::none;
    uint64_t id = 0;

    bool operator==(const PeerEntry&) const = default;
};

struct InputPeerEntry {
    PeerKind kind = PeerKind::none;
    uint64_t id = 0; ///< 0 for the own account
    uint64_t access_hash = 0;
    bool is_self = false;

    bool operator==(const InputPeerEntry&) const = default;
};

struct TlUserStatus {
    UserStatusKind kind = UserStatusKind::none;
    uint32_t time = 0; ///< online: until when; offline: when last seen
};

struct TlBannedRights {
    uint32_t flags = 0; ///< BannedRight bits
    int32_t until = 0;
};

/// The picture of a user or a chat.
struct TlPeerPhoto {
    bool present = false;
    uint64_t id = 0;
    int32_t dc_id = 0;
};

/// The peer of an object that names one by a `user_id`, `chat_id` or `channel_id` field.
PeerEntry tl_read_peer_id(TlObject& peer);
PeerEntry tl_decode_peer(TlReader& reader);
/// The first three of a vector of peers.
std::vector<PeerEntry> tl_decode_peer_vector3(TlReader& reader);
/// A DialogPeer. A folder gives PeerKind::none.
PeerEntry tl_decode_dialog_peer(TlReader& reader);
/// A vector of InputPeer, without the empty ones.
std::vector<InputPeerEntry> tl_decode_input_peer_vector(TlReader& reader);

TlUserStatus tl_decode_user_status(TlReader& reader);
/// Nothing for an action that is not shown and does not end the last one either.
std::optional<ChatAction> tl_decode_typing_action(TlReader& reader);
/// The flags word of a ChatAdminRights (AdminRight bits).
uint32_t tl_decode_admin_rights(TlReader& reader);
/// The flags word of a ChatBannedRights.
uint32_t tl_decode_banned_rights(TlReader& reader);
TlBannedRights tl_decode_banned_rights_until(TlReader& reader);
TlPeerPhoto tl_decode_chat_photo(TlReader& reader);
TlPeerPhoto tl_decode_profile_photo(TlReader& reader);
/// The date until which a PeerNotifySettings mutes; 0 when it names none.
int32_t tl_decode_notify_settings(TlReader& reader);
