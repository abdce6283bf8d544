#pragma once

// The passcode that protects the local master key.

#include "platform/system/files.h"
#include "worker/protocol/login.h"

#include <string_view>

class WorkerRegistry;

/// Sets the passcode. The first one takes away the files of the chats that were kept plain until then.
PinResult worker_set_pin(std::string_view pin);

/// At a start, once the key file is open: takes away what a kill left plain while the first passcode was set.
void worker_finish_first_pin();

/// Tells the GUI whether a passcode is set, and whether the key is still locked.
void worker_post_key_state();

/// Removes the passcode, if there is one, when nothing is left for it to protect. Gives why it stays, when it could not
/// be removed, else `IoError::none`.
IoError worker_drop_local_pin();

void register_local_pin(WorkerRegistry& registry);
