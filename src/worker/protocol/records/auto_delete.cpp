#include "worker/protocol/records/auto_delete.h"

#include "worker/protocol/message.h"

void DefaultTtlWanted::write(WorkerMsg&) const {}

void SetDefaultTtl::write(WorkerMsg& command) const {
    command.a = seconds;
}

DefaultTtl DefaultTtl::read(WorkerMsg& event) {
    return {.seconds = event.a, .tag = event.b, .rc = event.rc, .line = std::string(event.text.view())};
}

void SetChatTtl::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = seconds;
}
