#include "worker/protocol/records/sessions.h"

#include "worker/protocol/account.h"
#include "worker/protocol/message.h"

void SessionsWanted::write(WorkerMsg&) const {}

Sessions Sessions::read(WorkerMsg& event) {
    return {.rc = event.rc, .list = event.data.take<SessionList>()};
}

void EndSession::write(WorkerMsg& command) const {
    // The high word in a, the low one in b.
    command.a = static_cast<int32_t>(hash >> 32);
    command.b = static_cast<int32_t>(hash & 0xFFFF'FFFF);
}

void SetSessionTtl::write(WorkerMsg& command) const {
    command.a = days;
}

SessionEnded SessionEnded::read(WorkerMsg& event) {
    return {.rc = event.rc, .error = std::string(event.text.view())};
}

void SetDeviceName::write(WorkerMsg& command) const {
    command.text.append(name);
}

void LogOut::write(WorkerMsg&) const {}

void AccountTtlWanted::write(WorkerMsg& command) const {
    command.b = tag;
}

void SetAccountTtl::write(WorkerMsg& command) const {
    command.a = days;
    command.b = tag;
}

AccountTtl AccountTtl::read(WorkerMsg& event) {
    return {.days = event.a, .tag = event.b, .rc = event.rc, .line = std::string(event.text.view())};
}
