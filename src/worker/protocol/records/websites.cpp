#include "worker/protocol/records/websites.h"

#include "worker/protocol/message.h"

namespace {

// A hash travels as its high word in a and its low one in b.

uint64_t hash_of(const WorkerMsg& message) {
    return uint64_t{static_cast<uint32_t>(message.a)} << 32 | static_cast<uint32_t>(message.b);
}

void put_hash(WorkerMsg& message, uint64_t hash) {
    message.a = static_cast<int32_t>(hash >> 32);
    message.b = static_cast<int32_t>(hash & 0xFFFF'FFFF);
}

} // namespace

WebsiteRow WebsiteRow::read(WorkerMsg& event) {
    return {.hash = hash_of(event),
            .active = event.rc,
            .details = std::string(event.text.view()),
            .bot = event.data.take<ChatListRow>()};
}

/// All of them is "*" in the text, with a hash of 0.
void DisconnectWebsite::write(WorkerMsg& command) const {
    put_hash(command, all ? 0 : hash);
    if (all)
        command.text.append("*");
}

/// All of them is "*" before the error; no error name starts with one.
WebsiteDisconnected WebsiteDisconnected::read(WorkerMsg& event) {
    std::string_view text = event.text.view();
    const bool all = text.starts_with('*');
    if (all)
        text.remove_prefix(1);
    return {.hash = hash_of(event), .all = all, .rc = event.rc, .error = std::string(text)};
}
