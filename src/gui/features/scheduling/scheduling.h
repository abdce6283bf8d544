#pragma once

// Sending later: the send menus, the stash and a date in a message open the scheduling window, and what it chose is
// sent here. The compose bar's button shows the open chat's scheduled messages.

#include "artwork/icon_names.h"
#include "gui/app/return_ids.h"
#include "gui/session/composing.h"
#include "gui/windows/schedule/schedule_window.h"

namespace mui {
class Area;
}

class Registry;

void register_scheduling(Registry& app);

/// `send_menu_offered` of gui/session/composing.h: the menu of a window's send button: without sound or when the other
/// side is online, which raise `send`, or later, which asks for the time first. True when `extra` was chosen.
bool gui_offer_send_options(mui::Area& owner, DialogIndex chat, SchedulePurpose purpose, ReturnId send,
                            const std::optional<SendMenuEntry>& extra = std::nullopt);
