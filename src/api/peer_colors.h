#pragma once

// The palettes from which users and channels choose the colours of their names and profiles.

#include "mtproto/result.h"
#include "tl/peer_look.h"

struct MtpConnection;

struct TlPeerColorOption {
    bool present = false;
    bool hidden = false; ///< In use, but not on offer.
    TlPeerColorSet light;
    TlPeerColorSet dark;
    uint8_t channel_min_level = 0; ///< The boost level that it takes.
    uint8_t group_min_level = 0;
};

struct PeerColorTable {
    static constexpr size_t size = 64;

    int32_t hash = 0;
    std::array<TlPeerColorOption, size> options; ///< By colour id.
    std::vector<uint8_t> order;                  ///< The ids as they are to be offered.
};

/// `API_NOT_MODIFIED` when `hash` is that of the current table.
ApiValue<PeerColorTable> api_help_get_peer_colors(MtpConnection& connection, PeerColorUse use, int32_t hash);
