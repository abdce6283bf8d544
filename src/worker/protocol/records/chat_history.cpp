/*
 * Packs the clearing of a chat's history into a command; with neither bound set the text is "0 0".
 */
#include "worker/protocol/records/chat_history.h"

#include "base/format.h"
#include "worker/protocol/message.h"

void ClearHistory::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = for_everyone ? 1 : 0;
    // The worker reads "first last".
    command.text.append(format_text("%ld %ld", after, before));
}
