#pragma once

// Finding users and chats. Those that an answer brings go into the connection's tables or caches.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/chat.h"
#include "tl/user.h"

struct MtpConnection;

/// Without the "@".
ApiValue<PeerEntry> api_contacts_resolve_username(MtpConnection& connection, std::string_view username);

struct FoundPeers {
    std::vector<PeerEntry> peers;
    size_t own_count = 0; ///< So many, at the front, are the account's own contacts and chats.
};

/// A refusal keeps the error's name.
ApiValue<FoundPeers> api_contacts_search(MtpConnection& connection, std::string_view query, int32_t limit,
                                         size_t capacity);

/// The first rows of a list, and how long it is.
template <typename Row>
struct ListSlice {
    std::vector<Row> rows;
    int32_t total = 0;
};

/// These chats are not stored.
ApiValue<ListSlice<TlChat>> api_messages_get_common_chats(MtpConnection& connection, const RawInputPeer& user,
                                                          size_t capacity);

ApiValue<ListSlice<TlUser>> api_bots_get_bot_recommendations(MtpConnection& connection, const RawInputPeer& bot,
                                                             size_t capacity);

ApiStatus api_contacts_block(MtpConnection& connection, const RawInputPeer& peer, bool blocked);
ApiValue<ListSlice<PeerEntry>> api_contacts_get_blocked(MtpConnection& connection, int32_t offset, int32_t limit);

struct Correspondents {
    std::vector<PeerEntry> peers; ///< At most 64, the most frequent first.
    bool disabled = false;        ///< The account has switched the list off.
};

ApiValue<Correspondents> api_contacts_get_top_peers(MtpConnection& connection);
ApiStatus api_contacts_toggle_top_peers(MtpConnection& connection, bool enabled);
