#include "worker/protocol/records/invite_links.h"

#include "base/format.h"
#include "worker/protocol/message.h"

// The worker reads "admin list-admins expiry usage-limit needs-approval title-only<TAB>link<TAB>title", where the
// numbers that a command leaves out are 0, and a join request has the user's id in place of the title.

namespace {

void fill(WorkerMsg& command, SeamBinding binding, DialogIndex chat, const LinkOwner& owner, std::string_view rest) {
    command.a = chat;
    command.b = binding.value;
    command.set_long_text(format_text("%s %d %s", owner.admin, owner.lists_admins ? 1 : 0, rest));
}

std::string terms_text(const LinkTerms& terms, bool title_only, std::string_view link, std::string_view title) {
    return format_text("%ld %ld %d %d\t%s\t%s", terms.expires, terms.usage_limit, terms.needs_approval ? 1 : 0,
                       title_only ? 1 : 0, link, title);
}

} // namespace

template <InviteLinkOp Operation>
void OwnerLinksCommand<Operation>::write(WorkerMsg& command) const {
    fill(command, binding, chat, owner, {});
}

template struct OwnerLinksCommand<InviteLinkOp::list>;
template struct OwnerLinksCommand<InviteLinkOp::delete_all_revoked>;

void CreateInviteLink::write(WorkerMsg& command) const {
    fill(command, binding, chat, owner, terms_text(terms, false, {}, title));
}

void EditInviteLink::write(WorkerMsg& command) const {
    fill(command, binding, chat, owner, terms_text(terms, title_only, link, title));
}

/// The expiry's place says whether it is the primary link.
void RevokeInviteLink::write(WorkerMsg& command) const {
    fill(command, binding, chat, owner, format_text("%d\t%s", primary ? 1 : 0, link));
}

void DeleteRevokedLink::write(WorkerMsg& command) const {
    fill(command, binding, chat, owner, format_text("0\t%s", link));
}

template <InviteLinkOp Operation>
void LinkRequestAnswer<Operation>::write(WorkerMsg& command) const {
    fill(command, binding, chat, owner, format_text("0\t%s\t%s", link, user));
}

template struct LinkRequestAnswer<InviteLinkOp::approve_request>;
template struct LinkRequestAnswer<InviteLinkOp::decline_request>;
