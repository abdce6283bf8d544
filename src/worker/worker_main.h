#pragma once

#include "worker/protocol/client.h"

/// The worker's process, to be handed to `worker_start`.
void worker_main(const WorkerStartup& startup);

class WorkerRegistry;

/// Gives every command its handler: the loop's own and those of the domains.
void register_worker_commands(WorkerRegistry& registry);
