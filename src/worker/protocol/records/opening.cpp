#include "worker/protocol/records/opening.h"

#include "base/flags.h"
#include "worker/protocol/message.h"

void OpenUser::write(WorkerMsg& command) const {
    command.a = to_underlying(mode);
    command.text.append(user);
}

void OpenChatById::write(WorkerMsg& command) const {
    command.set_long_text(chat_id);
}

void OpenChat::write(WorkerMsg& command) const {
    command.a = chat;
}

void OpenDirectMessages::write(WorkerMsg& command) const {
    command.a = channel;
}

void OpenDiscussion::write(WorkerMsg& command) const {
    command.a = channel;
}
