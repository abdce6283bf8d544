#pragma once

// What the account may do to a member of the chat that is the list's profile.

#include "worker/protocol/chat_row.h"

struct ListState;

/// True for an ordinary member, and for an administrator whom the account may edit.
inline bool has_editable_rights(const ChatListRow& member) {
    return !member.has(RowFlag::member_is_admin) || member.has(RowFlag::member_editable);
}

/// The owner, or the account itself.
inline bool is_untouchable(const ChatListRow& member) {
    return member.flags.has_any({RowFlag::creator, RowFlag::self});
}

/// The list is of restricted or of removed users.
bool lists_sanctions(const ListState& list);

bool ChatList_CanRemoveMember(const ListState& list, const ChatListRow& member);
bool ChatList_CanTagMember(const ListState& list, const ChatListRow& member);

struct MemberRole {
    enum class Kind { plain, admin, owner, add_link };

    std::string_view text; ///< Empty for no tag.
    Kind kind = Kind::plain;
};

MemberRole ChatList_MemberRole(const ListState& list, const ChatListRow& member);
