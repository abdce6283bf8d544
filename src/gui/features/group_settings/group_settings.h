#pragma once

// The settings of a group or channel that the account administers: the "Edit group" window and its pages.

#include "gui/app/hook.h"
#include "worker/protocol/chat_row.h"

#include <string_view>

class Registry;
struct ChatMemberSummary;

void register_group_settings(Registry& app);

/// Opens "Edit group" or "Edit channel" for a chat of the chat list.
void gui_edit_group_open(DialogIndex chat);

/// The lists of members that the settings page opens: 1 administrators, 0 members, 3 removed users.
inline Hook<void(DialogIndex chat, int32_t mode)> member_list_wanted;
inline Hook<void(DialogIndex chat)> invite_links_wanted;

/// Every answer to WCMD_PROFILE_ACTION, for whoever sent it: `b` is the `ProfileAction`.
inline Hook<void(DialogIndex chat, int32_t action, int32_t rc, std::string_view error)> profile_action_done;
/// The counters and settings of a chat, as WEVT_CHAT_INFO_MEMBERS brings them; `abilities` are `ChatAbility` bits.
inline Hook<void(DialogIndex chat, int32_t abilities, const ChatMemberSummary& summary)> chat_summary_arrived;
