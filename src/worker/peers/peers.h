#pragma once

// Finding users and chats in what the main connection has decoded, and in the worker's own small caches.
//
// A pointer that a look-up returns holds until the next service call.

#include "core/text_encoding.h"
#include "tl/chat.h"
#include "tl/user.h"
#include "worker/protocol/keys.h"

#include <functional>

class WorkerRegistry;

using PeerRef = PeerEntry;

constexpr PeerRef user_ref(uint64_t id) {
    return {PeerKind::user, id};
}

constexpr PeerRef channel_ref(uint64_t id) {
    return {PeerKind::channel, id};
}

inline PeerRef peer_of(const TlChat& chat) {
    return {chat.kind, chat.id};
}

// The service's own accounts.
inline constexpr uint64_t notifications_user_id = 777'000;
inline constexpr uint64_t verification_codes_user_id = 489'000;
inline constexpr uint64_t replies_user_id = 1'271'266'957;

/// Among the users of the chat list, then the last list of members, then the cache.
TlUser* wk_peer_find_user(uint64_t id);

/// Every record of the user in those three tables, for a change that all must show.
void wk_peer_for_each_copy(uint64_t user_id, const std::function<void(TlUser&)>& change);

TlUser* wk_peer_self_user();
bool wk_peer_is_self(PeerRef peer);

/// Among the chats of the chat list, then the cache, then the last updates. Groups and channels are numbered apart,
/// so a bare id is only for where the kind is not known.
const TlChat* wk_peer_find_chat(PeerRef peer);
const TlChat* wk_peer_find_chat(uint64_t id);

/// Among the chats of the chat list only.
TlChat* worker_find_dialog_chat(PeerRef peer);
TlChat* worker_find_dialog_chat(uint64_t id);

/// Overwrites the copy that the last updates left, so that it cannot bring an older state back.
const TlChat* wk_chat_refresh_last_answer(const TlChat& chat);

/// Keeps the record of a community that has an access hash; any other is ignored.
void wk_chat_remember_channel(const TlChat& chat);
const TlChat* wk_chat_find_channel(uint64_t id);
const TlChat* wk_chat_find_channel_by_key(PeerKey key);

/// For users who are in no table any more when the GUI names them.
void worker_remember_access_hash(const TlUser& user);
std::optional<uint64_t> worker_user_access_hash(uint64_t user_id);

/// The key by which the GUI knows the peer. Its appearance is sent before the next event.
PeerKey worker_note_peer(PeerRef peer);

/// Empties the queue of noted peers.
std::vector<PeerRef> worker_take_noted_peers();

void register_peers(WorkerRegistry& registry);
