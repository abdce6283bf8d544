#pragma once

// The welcome messages of a group (its quick replies): listing, adding, editing and deleting them.

#include "worker/protocol/keys.h"
#include "worker/protocol/message_lists.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// Asks for a chat's welcome messages. -> QuickReplies.
struct QuickRepliesWanted {
    static constexpr SeamBinding binding{WCMD_QUICK_REPLIES};
    DialogIndex chat = no_dialog;
    void write(WorkerMsg& command) const;
};

struct QuickReplies {
    static constexpr SeamBinding binding{WEVT_QUICK_REPLIES};
    DialogIndex chat = no_dialog;
    int32_t rc = 0;
    std::unique_ptr<QuickReplyList> list; ///< Null when it failed.
    static QuickReplies read(WorkerMsg& event);
};

/// Adds a welcome message, in the composer's rich text. -> WelcomeSaved, then QuickReplies.
struct AddWelcome {
    static constexpr SeamBinding binding{WCMD_WELCOME_ADD};
    DialogIndex chat = no_dialog;
    std::string text;
    void write(WorkerMsg& command) const;
};

/// Changes one welcome message. -> WelcomeSaved, then QuickReplies.
struct EditWelcome {
    static constexpr SeamBinding binding{WCMD_WELCOME_EDIT};
    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::string text;
    void write(WorkerMsg& command) const;
};

/// Deletes one welcome message, or with message 0 all of them. -> WelcomeSaved, then QuickReplies.
struct DeleteWelcome {
    static constexpr SeamBinding binding{WCMD_WELCOME_DELETE};
    DialogIndex chat = no_dialog;
    int32_t message = 0;
    void write(WorkerMsg& command) const;
};

struct WelcomeSaved {
    static constexpr SeamBinding binding{WEVT_WELCOME_SAVED};
    DialogIndex chat = no_dialog;
    WorkerCode command{}; ///< What was done: WCMD_WELCOME_ADD, _EDIT or _DELETE.
    int32_t rc = 0;
    std::string error;
    static WelcomeSaved read(WorkerMsg& event);
};

/// A chat's welcome messages changed elsewhere.
struct WelcomeChanged {
    static constexpr SeamBinding binding{WEVT_UPDATE_WELCOME};
    DialogIndex chat = no_dialog;
    static WelcomeChanged read(WorkerMsg& event);
};
