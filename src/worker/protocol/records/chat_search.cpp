#include "worker/protocol/records/chat_search.h"

#include "worker/protocol/message.h"

void ChatSearchWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = offset;
    command.text.append(query);
    if (sender)
        command.data = attach(*sender);
}

ChatSearchHits ChatSearchHits::read(WorkerMsg& event) {
    auto page = event.data.take<DialogSearchResult>();
    return {.chat = event.a,
            .offset = event.b,
            .query = std::string(event.text.view()),
            .page = event.rc == 0 ? std::move(page) : nullptr};
}

void SenderSearch::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = tag;
    command.text.append(name);
}

SenderMatch SenderMatch::read(WorkerMsg& event) {
    return {.chat = event.a, .tag = event.b, .member = event.data.take<ChatListRow>()};
}

SenderSearchDone SenderSearchDone::read(WorkerMsg& event) {
    return {.chat = event.a, .tag = event.b, .rc = event.rc};
}
