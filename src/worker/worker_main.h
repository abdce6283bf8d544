#pragma once

#include "worker/protocol/client.h"

/// The worker's process, to be handed to `worker_start`.
void worker_main(const WorkerStartup& startup);
