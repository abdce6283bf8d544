/*
 * Packs a draft to save and unpacks one that arrived, both with the chat in `a`.
 */
#include "worker/protocol/records/drafts.h"

#include "worker/protocol/message.h"

void SaveDraft::write(WorkerMsg& command) const {
    command.a = chat;
    command.set_long_text(text);
}

DraftArrived DraftArrived::read(WorkerMsg& event) {
    return {.chat = event.a, .date = static_cast<UnixTime>(event.b), .text = std::string(event.long_text())};
}
