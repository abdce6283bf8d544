/*
 * Takes the reaction list out of the event, so the record owns it.
 */
#include "worker/protocol/records/available_reactions.h"

#include "worker/protocol/message.h"

AvailableReactionsArrived AvailableReactionsArrived::read(WorkerMsg& event) {
    return {.reactions = event.data.take<AvailableReactions>()};
}
