#pragma once

#include "worker/protocol/keys.h"

#include <span>

class WorkerRegistry;

/// With `revoke` the messages go for everyone.
void wk_dlg_delete_messages(DialogIndex dialog, std::span<const int32_t> ids, bool revoke);

void register_deleting(WorkerRegistry& registry);
