/*
 * Packs one channel setup step into a worker command: numbers for chat and step, text for the
 * username.
 */
#include "worker/protocol/records/channel_setup.h"

#include "base/flags.h"
#include "worker/protocol/message.h"

void ChannelSetupWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = to_underlying(step);
    command.text.append(username);
}
