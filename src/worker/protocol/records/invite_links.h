#pragma once

// The invite links of a group or channel: listing them, making, editing, revoking and deleting one, and answering
// those who ask to join through one. Every command of WCMD_CHAT_SETTINGS is picked out by its InviteLinkOp in `b` and
// answered by InviteLinksAnswer twice: first with the operation's result, then with the links as they are now.

#include "core/time.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

template <InviteLinkOp Operation>
inline constexpr SeamBinding invite_link_binding{WCMD_CHAT_SETTINGS, SeamSelector::b, to_underlying(Operation)};

/// Whose links a command is about, and whether the links that follow also name the other administrators who have
/// links (the creator's own links only).
struct LinkOwner {
    std::string admin = "0"; ///< In decimal; "0" for the account's own links.
    bool lists_admins = false;
};

/// What a link lets in.
struct LinkTerms {
    UnixTime expires = 0;        ///< 0 for never.
    int32_t usage_limit = 0;     ///< 0 for any number of users.
    bool needs_approval = false; ///< Those who follow it ask to join.
};

/// A command about all of the owner's links.
template <InviteLinkOp Operation>
struct OwnerLinksCommand {
    static constexpr SeamBinding binding = invite_link_binding<Operation>;
    DialogIndex chat = no_dialog;
    LinkOwner owner;
    void write(WorkerMsg& command) const;
};

/// Asks for the links.
using InviteLinksWanted = OwnerLinksCommand<InviteLinkOp::list>;
/// Deletes every revoked link of the owner.
using DeleteRevokedLinks = OwnerLinksCommand<InviteLinkOp::delete_all_revoked>;

/// Makes a link; a link without terms, while the chat has no primary link, becomes that.
struct CreateInviteLink {
    static constexpr SeamBinding binding = invite_link_binding<InviteLinkOp::create>;
    DialogIndex chat = no_dialog;
    LinkOwner owner;
    LinkTerms terms;
    std::string title;
    void write(WorkerMsg& command) const;
};

/// Changes a link's terms and title, or only its title (of a subscription link, whose terms are fixed).
struct EditInviteLink {
    static constexpr SeamBinding binding = invite_link_binding<InviteLinkOp::edit>;
    DialogIndex chat = no_dialog;
    LinkOwner owner;
    std::string link;
    LinkTerms terms;
    bool title_only = false;
    std::string title;
    void write(WorkerMsg& command) const;
};

/// Revokes a link; a revoked primary link is replaced by a new one.
struct RevokeInviteLink {
    static constexpr SeamBinding binding = invite_link_binding<InviteLinkOp::revoke>;
    DialogIndex chat = no_dialog;
    LinkOwner owner;
    std::string link;
    bool primary = false;
    void write(WorkerMsg& command) const;
};

/// Deletes one revoked link.
struct DeleteRevokedLink {
    static constexpr SeamBinding binding = invite_link_binding<InviteLinkOp::delete_revoked>;
    DialogIndex chat = no_dialog;
    LinkOwner owner;
    std::string link;
    void write(WorkerMsg& command) const;
};

/// The answer to a user who asked to join, through `link` or any link (empty).
template <InviteLinkOp Operation>
struct LinkRequestAnswer {
    static constexpr SeamBinding binding = invite_link_binding<Operation>;
    DialogIndex chat = no_dialog;
    LinkOwner owner;
    std::string link;
    std::string user; ///< In decimal.
    void write(WorkerMsg& command) const;
};

/// Lets the user in.
using ApproveLinkRequest = LinkRequestAnswer<InviteLinkOp::approve_request>;
/// Turns the request down.
using DeclineLinkRequest = LinkRequestAnswer<InviteLinkOp::decline_request>;

/// The two answers to each command: the operation's result (no `links`), then the links, which may be missing when
/// the chat could not be had.
struct InviteLinksAnswer {
    static constexpr SeamBinding binding{WEVT_CHAT_SETTINGS};

    DialogIndex chat = no_dialog;
    InviteLinkOp operation = InviteLinkOp::list; ///< Of the first answer.
    int32_t rc = 0;
    std::string error;                     ///< Of the first answer, when it failed.
    std::unique_ptr<InviteLinkList> links; ///< Of the second.

    bool ok() const { return rc == 0; }
    static constexpr SeamFields fields{in_a(&InviteLinksAnswer::chat), in_b(&InviteLinksAnswer::operation),
                                       in_rc(&InviteLinksAnswer::rc), in_text(&InviteLinksAnswer::error),
                                       attached(&InviteLinksAnswer::links)};
};
