#pragma once

// Joining a group or channel through an invite link.

#include "worker/protocol/dialogs.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// What an invite link leads to, or why it leads nowhere.
struct InviteChecked {
    static constexpr SeamBinding binding{WEVT_INVITE_INFO};
    int32_t rc = 0;
    std::string error;
    std::unique_ptr<InviteInfo> invite; ///< Null when it failed.
    static constexpr SeamFields fields{in_rc(&InviteChecked::rc), in_text(&InviteChecked::error),
                                       attached(&InviteChecked::invite)};
};

/// Joins through the invite. -> WEVT_OPEN_DIALOG, or InviteJoinFailed.
struct ImportInvite {
    static constexpr SeamBinding binding{WCMD_IMPORT_INVITE};
    bool group = false;
    std::string hash;
    static constexpr SeamFields fields{in_a(&ImportInvite::group), in_text(&ImportInvite::hash)};
};

struct InviteJoinFailed {
    static constexpr SeamBinding binding{WEVT_INVITE_JOINED};
    bool group = false; ///< As sent.
    int32_t rc = 0;
    std::string error;
    static constexpr SeamFields fields{in_a(&InviteJoinFailed::group), in_rc(&InviteJoinFailed::rc),
                                       in_text(&InviteJoinFailed::error)};
};
