#pragma once

#include "worker/protocol/client.h"

/// The worker's log, which the program leaves in the temporary folder when it ends. It names no file and shows no
/// message's text while a passcode is set.
inline constexpr std::string_view worker_log_file = "T:Corvalen.log";

/// The worker's process, to be handed to `worker_start`.
void worker_main(const WorkerStartup& startup);

class WorkerRegistry;

/// Gives every command its handler: the loop's own and those of the domains.
void register_worker_commands(WorkerRegistry& registry);
