#include "worker/protocol/records/blocking.h"

#include "base/ascii.h"
#include "worker/protocol/message.h"

void BlockedPageWanted::write(WorkerMsg& command) const {
    command.a = offset;
    command.b = tag;
}

BlockedRow BlockedRow::read(WorkerMsg& event) {
    return {.chat = event.a,
            .tag = event.b,
            .contact = std::string(event.text.view()),
            .row = event.data.take<ChatListRow>()};
}

BlockedPageEnd BlockedPageEnd::read(WorkerMsg& event) {
    // The text is the page's count, in decimal.
    return {.total = event.a,
            .tag = event.b,
            .rows = static_cast<int32_t>(parse_integer(event.text.view()).value_or(0)),
            .rc = event.rc};
}

PeerBlockChanged PeerBlockChanged::read(WorkerMsg& event) {
    return {.chat = event.a,
            .change = Flags<BlockChange>::from_bits(event.b),
            .contact = std::string(event.text.view()),
            .row = event.data.take<ChatListRow>()};
}
