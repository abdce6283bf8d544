#pragma once

// What is done to a chat as a whole from the chat list or its profile: where it is kept, whether it rings, and
// marking it read.

#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <string>

/// Moves a chat into the archive or out of it. -> WEVT_DIALOG_FLAGS.
struct ArchiveChat {
    static constexpr SeamBinding binding{WCMD_ARCHIVE_DIALOG};

    DialogIndex chat = no_dialog;
    bool archived = false;

    static constexpr SeamFields fields{in_a(&ArchiveChat::chat), in_b(&ArchiveChat::archived)};
};

/// Mutes a chat for ever, or unmutes it. -> WEVT_MUTE_CHANGED.
struct MuteChat {
    static constexpr SeamBinding binding{WCMD_MUTE_DIALOG};

    DialogIndex chat = no_dialog;
    bool muted = false;

    static constexpr SeamFields fields{in_a(&MuteChat::chat), in_b(&MuteChat::muted)};
};

/// How a dragged order of the pinned chats ended: each order is sent with a tag of its own, and comes back with it.
struct PinnedOrderSaved {
    static constexpr SeamBinding binding{WEVT_PINNED_ORDER_SAVED};

    bool in_archive = false;
    int32_t tag = 0;
    int32_t rc = 0; ///< 0 once the service has it; API_ERR_TRANSPORT without an answer.
    std::string error;

    static constexpr SeamFields fields{in_a(&PinnedOrderSaved::in_archive), in_b(&PinnedOrderSaved::tag),
                                       in_rc(&PinnedOrderSaved::rc), in_text(&PinnedOrderSaved::error)};
};

/// Marks every message of a chat read.
struct MarkChatRead {
    static constexpr SeamBinding binding{WCMD_READ_HISTORY};

    DialogIndex chat = no_dialog;

    static constexpr SeamFields fields{in_a(&MarkChatRead::chat)};
};
