#pragma once

// The worker's one timer. It paces the QR login, and after that the keep-alive ticks.

#include "platform/system/task.h"

/// Does nothing while a tick is running.
void worker_timer_start(Duration delay);

/// Does nothing unless one is.
void worker_timer_stop();

SignalMask worker_timer_signal();

/// Whether the running tick has come due, which ends it.
bool worker_timer_take_tick();
