#pragma once

// The event loop's own one-shot timer; `Registry::on_tick` hears it. Objects and lists use `mui::Timer`.

#include "platform/system/task.h"

void gui_timer_open();
void gui_timer_close();

/// Does nothing while the timer is pending.
void gui_timer_start(Duration delay);
void gui_timer_abort();

/// For the loop: what to wait for, and whether a pending timer has come back.
SignalMask gui_timer_signal();
bool gui_timer_take();
