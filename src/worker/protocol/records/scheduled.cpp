#include "worker/protocol/records/scheduled.h"

#include "base/format.h"
#include "worker/protocol/message.h"

void ForwardLater::write(WorkerMsg& command) const {
    command.a = source;
    command.b = message;
    // The worker reads "target date".
    command.text.append(format_text("%ld %ld", target, date));
}
