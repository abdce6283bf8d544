// How the service says a user stands in a chat, as the recent actions ask for it before their user menu offers to
// lift a ban or to restrict.

#include "base/ascii.h"
#include "core/service_results.h"
#include "gui/features/members/parts.h"

namespace {

constexpr size_t most_id_bytes = 23;

} // namespace

bool gui_restriction_reply(const MemberStatus& answer, const ChatListRow& chat, const LogMenuUser& pending,
                           LogUserStates& states) {
    const std::string_view id_text = answer.user;
    if (id_text.empty() || id_text.size() > most_id_bytes)
        return false;
    const bool read = answer.standing.has_value();
    // Someone who is not in the chat is not banned from it either.
    const bool outside = !read && contains(answer.error, "USER_NOT_PARTICIPANT");
    if (read) {
        const bool banned = answer.standing == MemberStanding::restricted || answer.standing == MemberStanding::banned;
        states.set(id_text, banned ? LogUserState::banned : LogUserState::not_banned);
    } else if (outside) {
        states.set(id_text, LogUserState::not_banned);
    }
    if (id_text != pending.id_text)
        return false;
    if (answer.use == MemberStatusUse::learn)
        return states.get(id_text) == LogUserState::banned;
    if (!read && !outside) {
        // A reading that failed is told by the service's name alone: nothing was changed.
        gui_show_action_error(nullptr, chat.id, API_OK, answer.error);
        return false;
    }
    const MemberStanding kind = answer.standing.value_or(MemberStanding::left);
    const bool view_only = kind == MemberStanding::creator || kind == MemberStanding::admin;
    gui_restriction_editor_from_reply(view_only, kind, answer.rights, answer.until, chat, pending);
    return false;
}

void gui_restriction_editor_from_reply(bool view_only, MemberStanding standing, uint32_t rights, UnixTime until,
                                       const ChatListRow& chat, const LogMenuUser& user) {
    ChatListRow member;
    member.kind = PeerKind::user;
    member.id_text = user.id_text;
    member.title = user.name;
    member.peer_key = user.peer_key;
    if (standing == MemberStanding::restricted) {
        member.member_banned_rights = Flags<BannedRight>::from_bits(rights);
        member.restricted_until = until;
        member.flags.set(RowFlag::member_restricted);
    }
    gui_admin_rights_open(RightsMode::restrictions, chat, member, {.view_only = view_only});
}
