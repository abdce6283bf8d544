#pragma once

// The "Jump to date" window.

#include "core/time.h"
#include "worker/protocol/chat_row.h"

class Registry;

void register_calendar(Registry& app);

/// `select_days` also offers to clear a range of days.
enum class CalendarMode { jump, select_days };

/// Times of 0: today for `initial`, no bound for the others.
void calwin_open(DialogIndex chat, UnixTime initial, UnixTime earliest, UnixTime latest, CalendarMode mode);

void calwin_close();
