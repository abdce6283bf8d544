#pragma once

// Opening a user's chat or profile by the user's id, where the GUI has no dialog of the user yet.

#include "worker/protocol/dialogs.h"
#include "worker/protocol/seam.h"

#include <string>

/// Finds the user and opens what `mode` asks for. -> WEVT_OPEN_DIALOG.
struct OpenUser {
    static constexpr SeamBinding binding{WCMD_OPEN_USER};

    OpenUserMode mode = OpenUserMode::chat;
    std::string user; ///< In decimal; "0" for the account.

    void write(WorkerMsg& command) const;
};

/// Finds a group or channel by its id and opens its chat. -> WEVT_OPEN_DIALOG.
struct OpenChatById {
    static constexpr SeamBinding binding{WCMD_OPEN_CHAT_BY_ID};

    std::string chat_id; ///< In decimal.

    void write(WorkerMsg& command) const;
};
