#include "worker/protocol/records/scripts.h"

#include "worker/protocol/message.h"

void ScriptAsked::write(WorkerMsg& command) const {
    command.a = static_cast<int32_t>(operation);
    command.b = static_cast<int32_t>(tag);
    command.data = attach(ScriptRequest(request));
}

ScriptAnswer ScriptAnswer::read(WorkerMsg& event) {
    ScriptAnswer answer{.tag = static_cast<uint32_t>(event.b), .rc = event.rc, .text = std::string(event.text.view())};
    if (event.data.holds<ScriptHistory>())
        answer.history = event.data.take<ScriptHistory>();
    else if (event.data.holds<UserList>())
        answer.users = event.data.take<UserList>();
    return answer;
}
