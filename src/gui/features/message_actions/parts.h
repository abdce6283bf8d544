#pragma once

#include "gui/features/message_actions/message_actions.h"

void register_everyday_actions();
void register_pin_actions(Registry& app);
void register_poll_actions();
void register_bot_buttons(Registry& app);
