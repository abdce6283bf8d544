#pragma once

#include "worker/protocol/keys.h"

#include <string>
#include <vector>

namespace mui {
class Area;
}

struct ChatSwitcherEntry {
    int32_t chat_id = 0; ///< The caller's own key.
    PeerKey peer_id = 0;
    std::string title = {};
    bool saved = false; ///< The chat of saved messages: a bookmark in place of the avatar.
};

/// Shows two or more chats as a grid over the owner's window for as long as Ctrl is held. The user may remove entries.
/// Returns the chosen index into those that are left, or -1.
int32_t ChatSwitcher_Open(mui::Area& owner, std::vector<ChatSwitcherEntry>& entries, int32_t initial);
