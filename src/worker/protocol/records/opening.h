#pragma once

// Opening a chat: by its dialog, a user by id, and the chats that hang off a channel.

#include "worker/protocol/dialogs.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <string>

/// Opens a chat that the list knows. -> WEVT_OPEN_DIALOG.
struct OpenChat {
    static constexpr SeamBinding binding{WCMD_OPEN_CHAT};

    DialogIndex chat = no_dialog;

    void write(WorkerMsg& command) const;
};

/// Opens a user's chat or profile by the user's id, found or made a dialog first. -> WEVT_OPEN_DIALOG.
struct OpenUser {
    static constexpr SeamBinding binding{WCMD_OPEN_USER};

    OpenUserMode mode = OpenUserMode::chat;
    std::string user; ///< The id in decimal; "0" for the account.

    void write(WorkerMsg& command) const;
};

/// Opens a channel's direct-messages chat. -> WEVT_OPEN_DIALOG.
struct OpenDirectMessages {
    static constexpr SeamBinding binding{WCMD_OPEN_DIRECT};

    DialogIndex channel = no_dialog;

    void write(WorkerMsg& command) const;
};

/// Opens a channel's discussion group. -> WEVT_OPEN_DIALOG.
struct OpenDiscussion {
    static constexpr SeamBinding binding{WCMD_OPEN_DISCUSSION};

    DialogIndex channel = no_dialog;

    void write(WorkerMsg& command) const;
};
