/*
 * Turns requests to create chats and invite people into worker commands, and worker events back
 * into typed answers. Requests travel whole as attachments; answers come from the event's numbers
 * and text.
 */
#include "worker/protocol/records/chat_creation.h"

#include "worker/protocol/message.h"

// The method is const, so it attaches a copy and the record keeps its own request.
void CreateChat::write(WorkerMsg& command) const {
    command.data = attach(CreateChatRequest(request));
}

ChatCreated ChatCreated::read(WorkerMsg& event) {
    return {.chat = event.a, .not_added = event.b, .rc = event.rc, .error = std::string(event.text.view())};
}

// The record owns the user's row from here on.
InviteRestricted InviteRestricted::read(WorkerMsg& event) {
    return {.chat = event.a,
            .why = Flags<InviteRefusal>::from_bits(static_cast<uint32_t>(event.b)),
            .user = event.data.take<ChatListRow>()};
}

InviteLinkShared InviteLinkShared::read(WorkerMsg& event) {
    return {.chat = event.a, .users = event.b};
}

void SendInviteLink::write(WorkerMsg& command) const {
    command.data = attach(ViaLinkRequest(request));
}

InviteLinksSent InviteLinksSent::read(WorkerMsg& event) {
    return {.chat = event.a, .users = event.b, .rc = event.rc, .error = std::string(event.text.view())};
}

// Uses the same request type as CreateChat; only the binding tells the two commands apart.
void InviteToChannel::write(WorkerMsg& command) const {
    command.data = attach(CreateChatRequest(request));
}
