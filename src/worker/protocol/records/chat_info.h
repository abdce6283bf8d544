#pragma once

// A chat's information and members, as the info panel and a chat's row show them.

#include "base/flags.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// Asks for a chat's information and its members, the account shown as a user where `as_user`. -> the events of
/// WCMD_CHAT_INFO's group in codes.h.
struct ChatInfoWanted {
    static constexpr SeamBinding binding{WCMD_CHAT_INFO};

    DialogIndex chat = no_dialog;
    bool as_user = false;

    void write(WorkerMsg& command) const;
};

/// What the account may do in a group or channel and who its members are, as its settings show them.
struct ChatSummary {
    static constexpr SeamBinding binding{WEVT_CHAT_INFO_MEMBERS};

    DialogIndex chat = no_dialog;
    Flags<ChatAbility> abilities;
    std::string linked_title;                   ///< Of the linked channel or discussion group.
    std::unique_ptr<ChatMemberSummary> summary; ///< Null when the worker sent none.

    static ChatSummary read(WorkerMsg& event);
};
