#include "worker/protocol/records/usernames.h"

#include "base/format.h"
#include "worker/protocol/message.h"

/// "active<TAB>username<TAB>all usernames in their order"
void ToggleUsername::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = binding.value;
    command.set_long_text(format_text("%ld\t%s\t%s", active ? 1 : 0, name, order));
}
