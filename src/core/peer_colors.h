#pragma once

// Which colours a peer is painted in. Peers are known by their 32-bit keys; 0 is no peer. GUI task only.

#include "core/palette.h"
#include "core/peer_appearance.h"

/// The colours of a name, a reply stripe or a quote, for the current theme.
struct PeerColorSpec {
    uint32_t main = 0;
    std::array<uint32_t, 3> stripes{};
    std::array<uint8_t, 3> stripe_alphas{};
    uint8_t stripe_count = 1;
    uint8_t tint_alpha = 31;    ///< With which to lay `main` over a background.
    std::optional<Slot> slot;   ///< Of `main`, when it is one of the theme's colours.
    uint32_t pattern_emoji = 0; ///< Picture keys, or 0.
    uint32_t gift_emoji = 0;
    bool collectible = false;
};

void peercolor_set_table(const ColorPalette& table);

/// Null until a table has been set. The next `peercolor_set_table` changes it in place.
const ColorPalette* peercolor_table();

enum class PeerStored { nothing = 0, added = 1, changed = 2 };

/// Keeps up to 512 peers; then each new one replaces the oldest.
PeerStored peercolor_store_peer(const PeerAppearance& peer);

/// Null for an unknown peer. Valid until the next `peercolor_store_peer`.
const PeerAppearance* peercolor_find_peer(uint32_t key);

/// The id of the peer's name colour.
uint8_t peercolor_index(uint32_t key);

/// The avatar colour that goes with the peer.
Slot peercolor_name_pen(uint32_t key);

/// The colours of a name-colour id.
PeerColorSpec peercolor_stripes(uint32_t color_index);

PeerColorSpec peercolor_for_peer(uint32_t key);

/// Lets `peercolor_for_peer` answer for `source` as it would for `target`; 0 and 0 end that.
void peercolor_set_override(uint32_t source, uint32_t target);

/// Forgets the table, the peers and the override.
void peercolor_reset();

/// `a` laid over `b` with an alpha of 0 to 255.
uint32_t peercolor_blend(uint32_t a, uint32_t b, uint32_t alpha);

/// The contrast ratio times 100: from 100 for equal colours to 2099 for black and white.
uint32_t peercolor_contrast(uint32_t a, uint32_t b);

bool peercolor_is_light(uint32_t color);
