#pragma once

// Opening a chat: one that the list knows, a user's chat or profile by the user's id, a group or channel by its id,
// and the chats that hang off a channel.

#include "worker/protocol/dialogs.h"
#include "worker/protocol/keys.h"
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

/// Opens a chat that the list knows. -> WEVT_OPEN_DIALOG.
struct OpenChat {
    static constexpr SeamBinding binding{WCMD_OPEN_CHAT};

    DialogIndex chat = no_dialog;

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
