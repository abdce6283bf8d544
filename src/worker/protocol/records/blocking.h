#pragma once

// Blocking users, and the list of those the account has blocked.

#include "base/flags.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/profile_actions.h" // BlockPeer and UnblockPeer
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// Asks for a page of the blocked users from `offset` on. -> a BlockedRow for each, then BlockedPageEnd; both carry
/// the tag, by which the asker knows its own answers.
struct BlockedPageWanted {
    static constexpr SeamBinding binding{WCMD_PEER_LIST_BLOCKED};

    int32_t offset = 0;
    int32_t tag = 0;

    static constexpr SeamFields fields{in_a(&BlockedPageWanted::offset), in_b(&BlockedPageWanted::tag)};
};

/// One blocked user of a page.
struct BlockedRow {
    static constexpr SeamBinding binding{WEVT_PEER_LIST_ROW};

    DialogIndex chat = no_dialog;
    int32_t tag = 0;
    std::string contact;              ///< The phone number or "@username"; may be empty.
    std::unique_ptr<ChatListRow> row; ///< Null when the worker sent none.

    static constexpr SeamFields fields{in_a(&BlockedRow::chat), in_b(&BlockedRow::tag), in_text(&BlockedRow::contact),
                                       attached(&BlockedRow::row)};
};

/// A page of blocked users has come whole, or failed (`rc`).
struct BlockedPageEnd {
    static constexpr SeamBinding binding{WEVT_PEER_LIST_DONE};

    int32_t total = 0; ///< As the service counts them; 0 or less when it did not say.
    int32_t tag = 0;
    int32_t rows = 0; ///< In this page.
    int32_t rc = 0;

    static BlockedPageEnd read(WorkerMsg& event);
};

/// A user was blocked or unblocked, here or elsewhere.
struct PeerBlockChanged {
    static constexpr SeamBinding binding{WEVT_PEER_ROW_BLOCKED};

    DialogIndex chat = no_dialog;
    Flags<BlockChange> change;
    std::string contact;              ///< The phone number or "@username"; may be empty.
    std::unique_ptr<ChatListRow> row; ///< The user's row as it is now; null when the worker sent none.

    bool blocked() const { return change.has(BlockChange::blocked); }

    static constexpr SeamFields fields{in_a(&PeerBlockChanged::chat), in_b(&PeerBlockChanged::change),
                                       in_text(&PeerBlockChanged::contact), attached(&PeerBlockChanged::row)};
};
