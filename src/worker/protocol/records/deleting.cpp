/*
 * Packs a deletion of several messages into one command, attaching a copy of their ids.
 */
#include "worker/protocol/records/deleting.h"

#include "base/flags.h"
#include "worker/protocol/message.h"

void DeleteListedMessages::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = for_everyone ? 1 : 0;
    command.data = attach(MessageIdList{ids});
}
