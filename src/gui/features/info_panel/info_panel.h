#pragma once

// The panel right of the messages: a profile above its members or sub-chats.

#include "gui/app/hook.h"
#include "gui/chat/list/actions.h"
#include "gui/session/info_hooks.h"
#include "gui/session/open_hooks.h"
#include "worker/protocol/chat_row.h"

#include <span>

class Registry;

void register_info_panel(Registry& app);

/// Whose profile the panel has: the open chat's, unless the user has asked for somebody else's.
DialogIndex gui_info_chat();

/// Shows a profile in place of the open chat's, until the user goes back.
void gui_info_show_profile(DialogIndex user, ProfileKind kind);

/// Puts a titled list, such as the groups in common, in place of the profile. The caller asks the worker for its rows.
void gui_info_show_section(std::string_view title);

/// Empties the panel and loads its chat again.
void gui_info_reload();

void gui_close_peer_search();

/// Asks for the sub-chats while the panel shows Saved Messages.
void gui_saved_dialogs_request();

/// Runs an action of the panel for this profile, as if it were chosen in the panel.
void gui_info_action(MemberAction action, const ChatListRow& profile);

inline Hook<void()> info_edit_own_profile;
