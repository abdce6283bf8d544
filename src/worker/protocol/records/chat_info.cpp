#include "worker/protocol/records/chat_info.h"

#include "worker/protocol/message.h"

void ChatInfoWanted::write(WorkerMsg& command) const {
    command.a = chat;
    if (as_user)
        command.text.append("u");
}

ChatSummary ChatSummary::read(WorkerMsg& event) {
    return {.chat = event.a,
            .abilities = Flags<ChatAbility>::from_bits(static_cast<uint32_t>(event.b)),
            .linked_title = std::string(event.text.view()),
            .summary = event.data.take<ChatMemberSummary>()};
}
