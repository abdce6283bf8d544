/*
 * Packs a mute request into the worker command, the flag as 1 or 0.
 */
#include "worker/protocol/records/muting.h"

#include "worker/protocol/message.h"

void MuteChat::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = muted ? 1 : 0;
}
