#pragma once

// Deleting messages and chats.

#include "worker/protocol/dialogs.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <string>
#include <vector>

/// Deletes these messages of a chat, with `for_everyone` for the other members too. -> WEVT_MSG_DELETED each.
struct DeleteListedMessages {
    static constexpr SeamBinding binding{WCMD_DELETE_LISTED};

    DialogIndex chat = no_dialog;
    bool for_everyone = false;
    std::vector<int32_t> ids;

    void write(WorkerMsg& command) const;
};

/// Deletes one message of a chat, with `for_everyone` for the other members too. -> WEVT_MSG_DELETED.
struct DeleteMessage {
    static constexpr SeamBinding binding{WCMD_DELETE_MESSAGES};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    bool for_everyone = false;

    static constexpr SeamFields fields{in_a(&DeleteMessage::chat), in_b(&DeleteMessage::message),
                                       in_words(&DeleteMessage::for_everyone)};
};

/// A deletion was refused, or got no answer: `message` and those after it are kept.
struct DeleteFailed {
    static constexpr SeamBinding binding{WEVT_DELETE_FAILED};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    /// The result, `API_ERR_NOT_SENT` when the request never left; 0 from a sender that does not tell it.
    int32_t rc = 0;
    std::string error; ///< Empty when the service did not answer.

    static constexpr SeamFields fields{in_a(&DeleteFailed::chat), in_b(&DeleteFailed::message),
                                       in_rc(&DeleteFailed::rc), in_text(&DeleteFailed::error)};
};

/// Deletes a private chat or a group the account made, or leaves a group or channel. -> WEVT_DIALOG_GONE.
struct DeleteChat {
    static constexpr SeamBinding binding{WCMD_DELETE_CHAT};

    DialogIndex chat = no_dialog;
    DeleteChatMode mode = DeleteChatMode::for_me;

    static constexpr SeamFields fields{in_a(&DeleteChat::chat), in_b(&DeleteChat::mode)};
};
