#pragma once

// Making a group or channel, and reaching the people whom it could not take: those whose privacy keeps them out get
// the chat's invite link instead.

#include "base/flags.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/sending.h"

#include <memory>
#include <string>

/// Makes a group or channel. -> ChatCreated, then an InviteRestricted for each user it could not add, ended by
/// InviteLinkShared.
struct CreateChat {
    static constexpr SeamBinding binding{WCMD_CREATE_CHAT};
    CreateChatRequest request;
    static constexpr SeamFields fields{attached(&CreateChat::request)};
};

struct ChatCreated {
    static constexpr SeamBinding binding{WEVT_CHAT_CREATED};
    DialogIndex chat = no_dialog; ///< The new one.
    int32_t not_added = 0;        ///< Users whom the service did not add.
    int32_t rc = 0;
    std::string error;
    static constexpr SeamFields fields{in_a(&ChatCreated::chat), in_b(&ChatCreated::not_added), in_rc(&ChatCreated::rc),
                                       in_text(&ChatCreated::error)};
};

/// A user whom a new or a changed chat could not take.
struct InviteRestricted {
    static constexpr SeamBinding binding{WEVT_INVITE_RESTRICTED};
    DialogIndex chat = no_dialog;
    Flags<InviteRefusal> why;
    std::unique_ptr<ChatListRow> user;
    static constexpr SeamFields fields{in_a(&InviteRestricted::chat), in_b(&InviteRestricted::why),
                                       attached(&InviteRestricted::user)};
};

/// Ends those users.
struct InviteLinkShared {
    static constexpr SeamBinding binding{WEVT_INVITE_LINK_SHARED};
    DialogIndex chat = no_dialog;
    int32_t users = 0;
    static constexpr SeamFields fields{in_a(&InviteLinkShared::chat), in_b(&InviteLinkShared::users)};
};

/// Sends the chat's invite link to users in private messages. -> InviteLinksSent.
struct SendInviteLink {
    static constexpr SeamBinding binding{WCMD_VIA_LINK};
    ViaLinkRequest request;
    static constexpr SeamFields fields{attached(&SendInviteLink::request)};
};

struct InviteLinksSent {
    static constexpr SeamBinding binding{WEVT_VIA_LINK_DONE};
    DialogIndex chat = no_dialog;
    int32_t users = 0; ///< Who got the link.
    int32_t rc = 0;
    std::string error;
    static constexpr SeamFields fields{in_a(&InviteLinksSent::chat), in_b(&InviteLinksSent::users),
                                       in_rc(&InviteLinksSent::rc), in_text(&InviteLinksSent::error)};
};

/// Adds people to a channel; of the request only the channel and the members count. -> MembersInvited.
struct InviteToChannel {
    static constexpr SeamBinding binding{WCMD_INVITE_TO_CHANNEL};
    CreateChatRequest request;
    static constexpr SeamFields fields{attached(&InviteToChannel::request)};
};
