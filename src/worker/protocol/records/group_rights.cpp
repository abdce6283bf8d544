#include "worker/protocol/records/group_rights.h"

#include "base/format.h"
#include "worker/protocol/message.h"

void SetDefaultRights::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = binding.value;
    // The worker reads "banned slow boosts", where -1 leaves a value as it is.
    command.set_long_text(format_text("%lu %ld %ld", banned.bits(), slow_mode.value_or(-1), boosts.value_or(-1)));
}
