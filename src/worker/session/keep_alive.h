#pragma once

#include "platform/system/clock.h"

inline constexpr Duration keep_alive_period = 30s;

/// Checks the connection, pings the service, runs the periodic jobs and starts the next tick.
void worker_keep_alive_tick();

/// A new message or a catch-up has shown that we are current, which postpones the catch-up after a long silence.
void worker_reset_silence();
