#include "worker/protocol/records/pinned.h"

#include "worker/protocol/message.h"
#include "worker/protocol/message_lists.h"

void PinnedPageWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = offset;
}

PinnedPage PinnedPage::read(WorkerMsg& event) {
    return {.chat = event.a, .offset = event.b, .page = event.data.take<SearchResultList>()};
}

void PinMessage::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The letters that codes.h gives.
    constexpr std::pair<PinChange, char> letters[] = {{PinChange::unpin, 'u'},
                                                      {PinChange::silently, 's'},
                                                      {PinChange::only_for_me, 'o'},
                                                      {PinChange::unpin_all, 'a'}};
    for (const auto& [flag, letter] : letters) {
        if (change.has(flag))
            command.text.append(std::string_view(&letter, 1));
    }
}

PinFailed PinFailed::read(WorkerMsg& event) {
    return {.chat = event.a, .error = std::string(event.text.view())};
}
