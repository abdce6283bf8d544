#pragma once

// The settings of a group or channel that the account administers: the "Edit group" window and its pages.

#include "gui/app/hook.h"
#include "gui/session/group_hooks.h"
#include "worker/protocol/chat_row.h"

#include <string_view>

class Registry;
struct AvailableReactions;
struct ChatMemberSummary;

void register_group_settings(Registry& app);

/// Opens "Edit group" or "Edit channel" for a chat of the chat list.
void gui_edit_group_open(DialogIndex chat);
/// Asks for the boost status of a channel or group, and shows it with the button that boosts it.
void gui_boost_chat_open(DialogIndex chat);
/// Opens "Group sticker set" for a supergroup, or with `emoji` "Group emoji set".
void gui_groupstickers_open(DialogIndex chat, bool emoji);

/// The chat that "Edit group" serves, or last served; no_dialog before it has been opened.
DialogIndex gui_edit_group_chat();
/// Whether `chat` now belongs to a community, and to which, as a change in "Community" has left it.
void gui_edit_group_community(DialogIndex chat, bool in_community, PeerKey community, std::string_view title);
/// A short word in the settings list of "Edit group", while it is built.
void gui_edit_group_notice(std::string_view text);

/// The reactions that the service offers, once a run. Others join here rather than take the event themselves.
inline Hook<void(const AvailableReactions& reactions)> available_reactions_arrived;
