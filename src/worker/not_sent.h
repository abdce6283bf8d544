#pragma once

// Telling a request that never left from one that got no answer.

#include "mtproto/result.h"
#include "worker/protocol/not_sent.h"

/// The rc for the failure event of a change: `API_ERR_NOT_SENT` for a status without an answer whose request never
/// left, else the status's own. `asked` is false when no call was made, as for want of a connection.
ApiResult worker_failure_rc(const ApiStatus& status, bool asked = true);
