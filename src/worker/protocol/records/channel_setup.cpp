#include "worker/protocol/records/channel_setup.h"

#include "base/flags.h"
#include "worker/protocol/message.h"

void ChannelSetupWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = to_underlying(step);
    command.text.append(username);
}

ChannelSetupAnswer ChannelSetupAnswer::read(WorkerMsg& event) {
    return {.chat = event.a, .step = ChannelSetupStep{event.b}, .rc = event.rc, .text = std::string(event.text.view())};
}
