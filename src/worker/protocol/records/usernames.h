#pragma once

// The public usernames of a group or channel, and the public links that the account's other chats hold. Each
// command of WCMD_USERNAMES is picked out by its UsernameOp in `b`, and answered by UsernamesAnswer.

#include "worker/protocol/administration.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

template <UsernameOp Operation>
inline constexpr SeamBinding username_binding{WCMD_USERNAMES, SeamSelector::b, to_underlying(Operation)};

/// Asks for the chat's usernames.
struct UsernamesWanted {
    static constexpr SeamBinding binding = username_binding<UsernameOp::list>;
    DialogIndex chat = no_dialog;
    static constexpr SeamFields fields{in_a(&UsernamesWanted::chat)};
};

/// Shows one of the chat's usernames in its profile, or hides it; answered as UsernamesWanted.
struct ToggleUsername {
    static constexpr SeamBinding binding = username_binding<UsernameOp::toggle>;
    DialogIndex chat = no_dialog;
    std::string name;
    bool active = false;
    std::string order; ///< All the chat's usernames in their order, one a line.
    void write(WorkerMsg& command) const;
};

/// Asks for the account's chats that have public links, for one of them to give its link up.
struct PublicChatsWanted {
    static constexpr SeamBinding binding = username_binding<UsernameOp::public_channels>;
    DialogIndex chat = no_dialog;
    static constexpr SeamFields fields{in_a(&PublicChatsWanted::chat)};
};

/// Takes the public link of one of those chats away.
struct RevokePublicLink {
    static constexpr SeamBinding binding = username_binding<UsernameOp::revoke>;
    DialogIndex chat = no_dialog;
    std::string channel; ///< That chat's id, in decimal.
    static constexpr SeamFields fields{in_a(&RevokePublicLink::chat), in_text(&RevokePublicLink::channel)};
};

struct UsernamesAnswer {
    static constexpr SeamBinding binding{WEVT_USERNAMES};

    DialogIndex chat = no_dialog;
    UsernameOp operation = UsernameOp::list;
    int32_t rc = 0;
    std::string error;
    std::unique_ptr<UsernameList> list; ///< Null when there is none.

    bool ok() const { return rc == 0; }
    static constexpr SeamFields fields{in_a(&UsernamesAnswer::chat), in_b(&UsernamesAnswer::operation),
                                       in_rc(&UsernamesAnswer::rc), in_text(&UsernamesAnswer::error),
                                       attached(&UsernamesAnswer::list)};
};
