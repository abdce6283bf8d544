/*
 * Answers from a chat's row alone whether the account may write there and whether a right is
 * withheld from it. Both questions go through the exemptions first and reach the bans last, so a
 * ban does not bind a creator.
 */
#include "gui/kit/chat_rights.h"

#include <algorithm>

namespace {

/// The service's own accounts for replies and for verification codes.
constexpr std::string_view read_only_users[] = {"1271266957", "489000"};

bool is_banned_from(const ChatListRow& chat, BannedRight right) {
    return chat.default_banned_rights.has(right) || chat.own_banned_rights.has(right);
}

// Changing the info and pinning each need their own administrator right; for the rest, being an
// administrator is enough.
bool holds_as_administrator(const ChatListRow& chat, BannedRight right) {
    if (right == BannedRight::change_info)
        return chat.admin_rights.has(AdminRight::change_info);
    if (right == BannedRight::pin_messages)
        return chat.admin_rights.has(AdminRight::pin_messages);
    return chat.has(RowFlag::admin);
}

} // namespace

bool gui_chat_can_write(const ChatListRow& chat) {
    if (chat.has(RowFlag::left))
        return false;
    if (chat.is_user())
        return !chat.has(RowFlag2::deleted) && std::ranges::count(read_only_users, chat.id_text.view()) == 0;
    // In a broadcast channel `can_post` alone decides, even for the creator, so this must come
    // before the next test.
    if (chat.has(RowFlag::broadcast))
        return chat.has(RowFlag::can_post);
    if (chat.has(RowFlag::creator) || chat.admin_rights != Flags<AdminRight>{})
        return true;
    return !is_banned_from(chat, BannedRight::send_plain);
}

bool gui_right_banned(const ChatListRow& chat, BannedRight right) {
    if (chat.has(RowFlag::creator) || holds_as_administrator(chat, right))
        return false;
    if (chat.kind != PeerKind::channel)
        return chat.default_banned_rights.has(right);
    // In a public channel-kind chat these two rights are withheld from ordinary members even where
    // no ban is set.
    const bool is_public = !chat.username.empty();
    const bool needs_administrator = right == BannedRight::change_info || right == BannedRight::pin_messages;
    return is_banned_from(chat, right) || (is_public && needs_administrator);
}
