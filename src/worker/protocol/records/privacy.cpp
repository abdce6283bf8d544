/*
 * Leaves the command untouched, as this request has no fields to carry.
 */
#include "worker/protocol/records/privacy.h"

#include "worker/protocol/message.h"

void PrivacyWanted::write(WorkerMsg&) const {}
