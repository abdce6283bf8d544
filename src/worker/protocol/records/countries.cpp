/*
 * Writes nothing, since the request has no parameters beyond its binding.
 */
#include "worker/protocol/records/countries.h"

#include "worker/protocol/message.h"

void CountriesWanted::write(WorkerMsg&) const {}
