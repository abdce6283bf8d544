/*
 * Leaves the command's fields untouched, as the request has no parameters.
 */
#include "worker/protocol/records/auto_delete.h"

#include "worker/protocol/message.h"

void DefaultTtlWanted::write(WorkerMsg&) const {}
