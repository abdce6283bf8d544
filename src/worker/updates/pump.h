#pragma once

// Applies the service's updates to the tables and tells the GUI, and fetches those that were missed.

#include "worker/protocol/keys.h"

class WorkerRegistry;

/// Fetches what the chat's sequence holds, the channel's own or else the common one, for a change that the service
/// may have made without telling, such as a send whose answer never came, now that the service has spoken again.
/// Unlike a gap it goes at once, also when a catch-up was made or failed since the last keep-alive tick; and should
/// it get no answer, it goes again as soon as the service speaks, not at the tick.
void worker_fetch_missed(DialogIndex dialog);

void register_update_pump(WorkerRegistry& registry);
