#pragma once

#include "platform/desktop/geometry.h"
#include "worker/protocol/keys.h"

#include <span>
#include <string>

namespace mui {
class Area;
}

struct PopupStripEntry {
    PeerKey peer_id = 0;
    std::string name = {};
    bool saved = false; ///< The chat of saved messages: a bookmark in place of the avatar.
};

/// Offers the first five entries as a row of avatars above a point of the screen, and blocks until the user has
/// decided. Returns the chosen index + 1, or 0.
int32_t PopupMenu_OpenStrip(mui::Area& owner, std::span<const PopupStripEntry> entries, Point at);
