#pragma once

// The actions on messages that the message view offers by its menu and buttons, and the answers to them and to bots.
// The table of actions is the session layer's (open_chat/view_actions.h).

#include "gui/app/hook.h"
#include "gui/session/open_chat/view_actions.h"
#include "worker/protocol/keys.h"

class Registry;
struct BotInfo;

void register_message_actions(Registry& app);

/// The user switched the suggestions of frequent contacts off: those kept so far are forgotten.
void gui_top_peers_forget();

// Bots

/// Asks for the bot's main app; the answer offers its address for the browser.
void gui_bot_app_request(DialogIndex chat);

/// The latest bot information, while it belongs to this chat; null otherwise.
const BotInfo* gui_bot_info(DialogIndex chat);
inline Hook<void(DialogIndex chat, const BotInfo& info)> bot_info_arrived;
