/*
 * Writes a search within one chat as a command and reads back its page of hits or its failure.
 */
#include "worker/protocol/records/chat_search.h"

#include "worker/protocol/message.h"

void ChatSearchWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = offset;
    command.text.append(query);
    // Without a sender nothing is attached.
    if (sender)
        command.data = attach(*sender);
}

ChatSearchHits ChatSearchHits::read(WorkerMsg& event) {
    auto page = event.data.take<DialogSearchResult>();
    // Moved out first, because a failed answer drops the page below; a failure without a page
    // leaves the error empty.
    std::string error = page && event.rc != 0 ? std::move(page->error) : std::string();
    return {.chat = event.a,
            .offset = event.b,
            .query = std::string(event.text.view()),
            .page = event.rc == 0 ? std::move(page) : nullptr,
            .rc = event.rc,
            .error = std::move(error)};
}
