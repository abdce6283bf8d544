#include "worker/protocol/records/chat_creation.h"

#include "worker/protocol/message.h"

void CreateChat::write(WorkerMsg& command) const {
    command.data = attach(CreateChatRequest(request));
}

void InviteToChannel::write(WorkerMsg& command) const {
    command.data = attach(CreateChatRequest(request));
}
