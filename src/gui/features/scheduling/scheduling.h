#pragma once

// Sending later: the send menus, the stash and a date in a message open the scheduling window, and what it chose is
// sent here. The compose bar's button shows the open chat's scheduled messages.

#include "gui/app/return_ids.h"
#include "gui/windows/schedule/schedule_window.h"

namespace mui {
class Area;
}

class Registry;

void register_scheduling(Registry& app);

/// The menu of a window's send button: without sound, which raises `send`, or later, which asks for the time first.
void gui_offer_send_options(mui::Area& owner, DialogIndex chat, SchedulePurpose purpose, ReturnId send);
