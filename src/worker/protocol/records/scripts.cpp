#include "worker/protocol/records/scripts.h"

#include "worker/protocol/message.h"

ScriptAnswer ScriptAnswer::read(WorkerMsg& event) {
    ScriptAnswer answer{.tag = static_cast<uint32_t>(event.b), .rc = event.rc, .text = std::string(event.text.view())};
    if (event.data.holds<ScriptHistory>())
        answer.history = event.data.take<ScriptHistory>();
    else if (event.data.holds<UserList>())
        answer.users = event.data.take<UserList>();
    return answer;
}
