#pragma once

// What users and chats are called. A result is program text unless it says UTF-8.

#include "worker/peers/peers.h"
#include "worker/protocol/poll.h"

struct TlMessage;

/// UTF-8: first and last name, else "@username"; empty for a null user.
std::string wk_text_display_name(const TlUser* user);

/// UTF-8: a user's display name or a chat's title; empty when unknown. A peer of no kind is taken for a user.
std::string wk_peer_known_name(PeerRef peer);

// These three say "Deleted Account" for a peer without a name.

enum class NameForm { full, first_name };

CVText wk_text_peer_name(PeerRef peer, NameForm form);
CVText wk_peer_name(PeerRef peer);
CVText wk_peer_user_name(uint64_t user_id);

/// UTF-8: who wrote the message, by number when the name is not known.
std::string wk_peer_sender_name(const TlMessage& message);

/// The first few peers, for a row of small avatars.
std::vector<PeerNameItem> wk_peer_name_list(std::span<const PeerRef> peers);
