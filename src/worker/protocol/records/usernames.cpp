#include "worker/protocol/records/usernames.h"

#include "base/format.h"
#include "worker/protocol/message.h"

namespace {

void fill(WorkerMsg& command, SeamBinding binding, DialogIndex chat) {
    command.a = chat;
    command.b = binding.value;
}

} // namespace

/// "active<TAB>username<TAB>all usernames in their order"
void ToggleUsername::write(WorkerMsg& command) const {
    fill(command, binding, chat);
    command.set_long_text(format_text("%ld\t%s\t%s", active ? 1 : 0, name, order));
}
