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
    static constexpr SeamFields fields{in_a(&QuickRepliesWanted::chat)};
};

struct QuickReplies {
    static constexpr SeamBinding binding{WEVT_QUICK_REPLIES};
    DialogIndex chat = no_dialog;
    int32_t rc = 0;
    std::string error;                    ///< The service's, when it failed.
    std::unique_ptr<QuickReplyList> list; ///< Null when it failed.
    static constexpr SeamFields fields{in_a(&QuickReplies::chat), in_rc(&QuickReplies::rc),
                                       in_text(&QuickReplies::error), attached(&QuickReplies::list)};
};

/// Adds a welcome message, in the composer's rich text. -> WelcomeSaved, then QuickReplies.
struct AddWelcome {
    static constexpr SeamBinding binding{WCMD_WELCOME_ADD};
    DialogIndex chat = no_dialog;
    std::string text;
    static constexpr SeamFields fields{in_a(&AddWelcome::chat), in_long_text(&AddWelcome::text)};
};

/// Changes one welcome message. -> WelcomeSaved, then QuickReplies.
struct EditWelcome {
    static constexpr SeamBinding binding{WCMD_WELCOME_EDIT};
    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::string text;
    static constexpr SeamFields fields{in_a(&EditWelcome::chat), in_b(&EditWelcome::message),
                                       in_long_text(&EditWelcome::text)};
};

/// Deletes one welcome message, or with message 0 all of them. -> WelcomeSaved, then QuickReplies.
struct DeleteWelcome {
    static constexpr SeamBinding binding{WCMD_WELCOME_DELETE};
    DialogIndex chat = no_dialog;
    int32_t message = 0;
    static constexpr SeamFields fields{in_a(&DeleteWelcome::chat), in_b(&DeleteWelcome::message)};
};

struct WelcomeSaved {
    static constexpr SeamBinding binding{WEVT_WELCOME_SAVED};
    DialogIndex chat = no_dialog;
    WorkerCode command{}; ///< What was done: WCMD_WELCOME_ADD, _EDIT or _DELETE.
    int32_t rc = 0;
    std::string error;
    static constexpr SeamFields fields{in_a(&WelcomeSaved::chat), in_b(&WelcomeSaved::command),
                                       in_rc(&WelcomeSaved::rc), in_text(&WelcomeSaved::error)};
};

/// A chat's welcome messages changed elsewhere.
struct WelcomeChanged {
    static constexpr SeamBinding binding{WEVT_UPDATE_WELCOME};
    DialogIndex chat = no_dialog;
    static constexpr SeamFields fields{in_a(&WelcomeChanged::chat)};
};
