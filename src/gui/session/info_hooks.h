#pragma once

// The ways between the info panel right of the messages and the features that work for it: the actions of its menus
// that they carry out, the news of profiles that it receives and others follow, and the ways into the panel itself.
// While nobody has joined a hook, calling it does nothing.

#include "gui/app/hook.h"
#include "gui/chat/list/actions.h"
#include "worker/protocol/chat_row.h"

#include <span>
#include <string_view>

// The panel's actions that other features carry out.
inline Hook<void(MemberAction action, const ChatListRow& profile, const ChatListRow& member)> info_member_action;
inline Hook<void(const ChatListRow& chat)> info_manage_chat;
/// `members`: those the panel lists, who are in the group already.
inline Hook<void(const ChatListRow& chat, std::span<const PeerKey> members)> info_add_members;
inline Hook<void(const ChatListRow& chat)> info_show_qr_code;

/// For any chat, whether the panel shows it or not.
inline Hook<void(DialogIndex chat, const ChatListRow& profile)> chat_profile_arrived;
inline Hook<void(DialogIndex chat, std::string_view about)> chat_about_arrived;
/// A group's or channel's whole title, which its row holds only in part when it is long.
inline Hook<void(DialogIndex chat, std::string_view title)> chat_title_arrived;

// The ways into the panel.

/// Runs an action of the panel for this profile, as if it were chosen in the panel. Showing a profile in the panel is
/// `open_profile` in gui/session/open_hooks.h.
inline Hook<void(MemberAction action, const ChatListRow& profile)> run_info_action;

/// Closes what covers the profile, such as shared media or reactions. True when there was something.
inline Hook<bool()> info_overlay_closer;
