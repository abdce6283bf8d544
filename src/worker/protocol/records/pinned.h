#pragma once

// The pinned messages of a chat.

#include "base/flags.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

struct SearchResultList;

/// Asks for a page of a chat's pinned messages. -> PinnedPage.
struct PinnedPageWanted {
    static constexpr SeamBinding binding{WCMD_SEARCH_FILTER};

    DialogIndex chat = no_dialog;
    int32_t offset = 0; ///< The id to go on from; 0 for the newest page.

    static constexpr SeamFields fields{in_a(&PinnedPageWanted::chat), in_b(&PinnedPageWanted::offset)};
};

/// A page of a chat's pinned messages, newest first.
struct PinnedPage {
    static constexpr SeamBinding binding{WEVT_SEARCH_RESULTS};

    DialogIndex chat = no_dialog;
    int32_t offset = 0;                     ///< As it was asked for.
    std::unique_ptr<SearchResultList> page; ///< Null when the service gave none.

    static constexpr SeamFields fields{in_a(&PinnedPage::chat), in_b(&PinnedPage::offset), attached(&PinnedPage::page)};
};

/// How a message is pinned or unpinned.
enum class PinChange : uint8_t {
    unpin = 0x1,
    silently = 0x2,    ///< Nobody is told.
    only_for_me = 0x4, ///< In a private chat: the other side keeps its pins.
    unpin_all = 0x8,   ///< Every pinned message of the chat; the message is then 0.
};

/// Pins or unpins a message, or unpins all. -> PinFailed when it fails.
struct PinMessage {
    static constexpr SeamBinding binding{WCMD_PIN_MESSAGE};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    Flags<PinChange> change;

    void write(WorkerMsg& command) const;
};

/// Pinning or unpinning failed.
struct PinFailed {
    static constexpr SeamBinding binding{WEVT_PIN_FAILED};

    DialogIndex chat = no_dialog;
    /// The result, `API_ERR_NOT_SENT` when the request never left; 0 from a sender that does not tell it.
    int32_t rc = 0;
    std::string error; ///< Empty when the service did not answer.

    static constexpr SeamFields fields{in_a(&PinFailed::chat), in_rc(&PinFailed::rc), in_text(&PinFailed::error)};
};
