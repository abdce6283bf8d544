#pragma once

// The actions on messages that the message view offers by its menu and buttons, and the answers to them and to bots'
// buttons.
// The table of actions is the session layer's (open_chat/view_actions.h).

#include "gui/app/hook.h"
#include "gui/session/open_chat/view_actions.h"
#include "worker/protocol/keys.h"

class Registry;

void register_message_actions(Registry& app);

/// The user switched the suggestions of frequent contacts off: those kept so far are forgotten.
void gui_top_peers_forget();
