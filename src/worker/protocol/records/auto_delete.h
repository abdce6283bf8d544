#pragma once

// The period after which new chats' messages delete themselves.

#include "worker/protocol/seam.h"

/// Asks for the account's default auto-delete period. -> WEVT_HISTORY_TTL.
struct DefaultTtlWanted {
    static constexpr SeamBinding binding{WCMD_GET_HISTORY_TTL};
    void write(WorkerMsg& command) const;
};
