/*
 * Packs the request for the account's own chats and unpacks its answers, with the tag in `b` each
 * way.
 */
#include "worker/protocol/records/own_chats.h"

#include "worker/protocol/message.h"

void OwnChatsWanted::write(WorkerMsg& command) const {
    command.a = groups ? 1 : 0;
    command.b = tag;
}

// The event is not const because the row is taken out of it into the record's `unique_ptr`.
OwnChatRow OwnChatRow::read(WorkerMsg& event) {
    return {.chat = event.a, .tag = event.b, .mark = OwnChatMark{event.rc}, .row = event.data.take<ChatListRow>()};
}

OwnChatsEnd OwnChatsEnd::read(WorkerMsg& event) {
    return {.tag = event.b};
}
