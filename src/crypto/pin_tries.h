#pragma once

// The failed tries at the PIN, kept beside the key file so that a restart does not begin the wait after them anew.
// They are sealed with the key file's mark: that keeps them from being read as plain text and ties them to the key
// file they were made with, so that a new PIN starts without any.

#include "platform/system/clock.h"

#include <cstdint>

struct PinTries {
    int32_t failures = 0;    ///< Since the last success.
    Duration last_failure{}; ///< Since 1970; never later than now.
};

/// None while the key file is not open, or when nothing was kept for it.
PinTries store_pin_tries();

/// Counts a failure, or forgets them all after a success. While the key file is not open, they are kept in memory.
void store_note_pin_try(bool succeeded);
