#include "gui/chat/list/model/member_rights.h"

#include "gui/chat/list/model/list_state.h"
#include "texts/chat_list.h"

bool lists_sanctions(const ListState& list) {
    return list.member_list == MemberListKind::restricted || list.member_list == MemberListKind::removed;
}

bool ChatList_CanRemoveMember(const ListState& list, const ChatListRow& member) {
    if (!list.profile || is_untouchable(member))
        return false;
    const bool is_admin = member.has(RowFlag::member_is_admin);
    if (lists_sanctions(list))
        return list.profile->flags.has_any({RowFlag::creator, RowFlag::can_ban}) && !is_admin;
    if (list.member_list == MemberListKind::administrators)
        return is_admin && has_editable_rights(member);
    return list.member_list == MemberListKind::members && list.profile->has(RowFlag::can_ban)
           && has_editable_rights(member);
}

bool ChatList_CanTagMember(const ListState& list, const ChatListRow& member) {
    const bool is_member = member.is_user() && !member.id_text.empty() && !member.has(RowFlag2::saved_subchat);
    if (!is_member || !list.profile || !list.profile->is_group() || list.member_list == MemberListKind::plain)
        return false;
    const ChatListRow& group = *list.profile;
    const bool is_creator = group.has(RowFlag::creator);
    if (member.has(RowFlag::self)) {
        const bool is_forbidden = (group.own_banned_rights | group.default_banned_rights).has(BannedRight::edit_rank);
        return is_creator || group.admin_rights.any() || !is_forbidden;
    }
    return (is_creator || group.admin_rights.has(AdminRight::manage_ranks)) && !member.has(RowFlag::creator)
           && has_editable_rights(member);
}

MemberRole ChatList_MemberRole(const ListState& list, const ChatListRow& member) {
    const auto tag_or = [&](TextId role) { return member.rank.empty() ? cat_text(role) : member.rank.view(); };
    // In the row of a group in common, the roles are the account's own.
    if (!member.is_user())
        return {};
    if (member.has(RowFlag::creator))
        return {tag_or(Text::role_owner), MemberRole::Kind::owner};
    if (member.has(RowFlag::member_is_admin))
        return {tag_or(Text::role_admin), MemberRole::Kind::admin};
    if (member.rank.empty() && member.has(RowFlag::self) && ChatList_CanTagMember(list, member)
        && !lists_sanctions(list))
        return {cat_text(Text::add_own_tag), MemberRole::Kind::add_link};
    return {member.rank, MemberRole::Kind::plain};
}
