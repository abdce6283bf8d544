#pragma once

// Updates that only say that something has changed leave a question for the service. Each is asked once, however many
// updates led to it, and only a few in one run of the pump.

#include "worker/protocol/keys.h"

void worker_recount_mentions_later(DialogIndex dialog);
void worker_reload_scheduled_later(DialogIndex dialog);
void worker_refresh_user_later(uint64_t user_id);
void worker_refresh_row_later(DialogIndex dialog);

void worker_run_follow_ups();
void worker_forget_follow_ups();
