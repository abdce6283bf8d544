#pragma once

// The passcode that protects the local master key.

#include "platform/system/files.h"

class WorkerRegistry;

/// Tells the GUI whether a passcode is set, and whether the key is still locked.
void worker_post_key_state();

/// Removes the passcode, if there is one, when nothing is left for it to protect. Gives why it stays, when it could not
/// be removed, else `IoError::none`.
IoError worker_drop_local_pin();

void register_local_pin(WorkerRegistry& registry);
