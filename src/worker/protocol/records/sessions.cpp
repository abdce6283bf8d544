#include "worker/protocol/records/sessions.h"

#include "worker/protocol/account.h"
#include "worker/protocol/message.h"

void EndSession::write(WorkerMsg& command) const {
    // The high word in a, the low one in b.
    command.a = static_cast<int32_t>(hash >> 32);
    command.b = static_cast<int32_t>(hash & 0xFFFF'FFFF);
}
