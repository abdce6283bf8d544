#pragma once

// The panel right of the messages: a profile above its members or sub-chats.

#include "gui/app/hook.h"
#include "gui/chat/list/actions.h"
#include "worker/protocol/chat_row.h"

class Registry;

void register_info_panel(Registry& app);

/// Whose profile the panel has: the open chat's, unless the user has asked for somebody else's.
DialogIndex gui_info_chat();

enum class ProfileKind { user, own };

/// Shows a profile in place of the open chat's, until the user goes back.
void gui_info_show_profile(DialogIndex user, ProfileKind kind);

/// Puts a titled list, such as the groups in common, in place of the profile. The caller asks the worker for its rows.
void gui_info_show_section(std::string_view title);

/// Empties the panel and loads its chat again.
void gui_info_reload();

void gui_close_peer_search();

/// Asks for the sub-chats while the panel shows Saved Messages.
void gui_saved_dialogs_request();

/// Closes what covers the profile, such as shared media or reactions. True when there was something.
inline Hook<bool()> info_overlay_closer;
/// For any chat, whether the panel shows it or not.
inline Hook<void(DialogIndex chat, const ChatListRow& profile)> chat_profile_arrived;
inline Hook<void(DialogIndex chat, std::string_view about)> chat_about_arrived;
/// A button of the profile that the panel shows was pressed; each feature takes the actions that it carries out.
inline Hook<void(MemberAction action, DialogIndex chat)> info_action_chosen;
