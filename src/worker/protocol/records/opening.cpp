#include "worker/protocol/records/opening.h"

#include "worker/protocol/message.h"

void OpenChat::write(WorkerMsg& command) const {
    command.a = chat;
}

void OpenUser::write(WorkerMsg& command) const {
    command.a = static_cast<int32_t>(mode);
    command.text.append(user);
}

void OpenDirectMessages::write(WorkerMsg& command) const {
    command.a = channel;
}

void OpenDiscussion::write(WorkerMsg& command) const {
    command.a = channel;
}
