#pragma once

// The account's settings for a chat, whether changed here or on another device. Each of these stores a value and
// tells the GUI, unless the row has it already or is invalid.

#include "worker/protocol/keys.h"

class WorkerRegistry;

/// For all rows of the dialog's peer.
void worker_dialog_mute_changed(DialogIndex dialog, int32_t mute_until);

/// Into the archive or out of it.
void worker_dialog_flag_changed(DialogIndex dialog, bool archived);

/// The auto-delete period, for all rows of the dialog's peer.
void worker_dialog_field_changed(DialogIndex dialog, int32_t ttl_period);

void register_dialog_settings(WorkerRegistry& registry);
