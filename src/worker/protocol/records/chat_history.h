#pragma once

// The history of a chat as a whole.

#include "core/time.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

/// Deletes the messages of a chat that lie strictly between two dates. -> WEVT_HISTORY_CLEARED.
struct ClearHistory {
    static constexpr SeamBinding binding{WCMD_CLEAR_HISTORY};

    DialogIndex chat = no_dialog;
    bool for_everyone = false; ///< In a private chat: for the other side too.
    UnixTime after = 0;        ///< 0: no bound.
    UnixTime before = 0;       ///< 0: no bound.

    static constexpr SeamFields fields{in_a(&ClearHistory::chat), in_b(&ClearHistory::for_everyone),
                                       in_words(&ClearHistory::after, &ClearHistory::before)};
};
