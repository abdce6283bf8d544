#include "worker/protocol/records/deleting.h"

#include "base/flags.h"
#include "worker/protocol/message.h"

void DeleteListedMessages::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = for_everyone ? 1 : 0;
    command.data = attach(MessageIdList{ids});
}

void DeleteMessage::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads "1" for everyone.
    command.text.append(for_everyone ? "1" : "0");
}

DeleteFailed DeleteFailed::read(WorkerMsg& event) {
    return {.chat = event.a, .message = event.b, .error = std::string(event.text.view())};
}

void DeleteChat::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = to_underlying(mode);
}
