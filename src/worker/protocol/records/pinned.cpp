/*
 * Packs a pin request into the worker command, with the changes as letters in its text.
 */
#include "worker/protocol/records/pinned.h"

#include "worker/protocol/message.h"
#include "worker/protocol/message_lists.h"

void PinMessage::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The letters that codes.h gives.
    constexpr std::pair<PinChange, char> letters[] = {{PinChange::unpin, 'u'},
                                                      {PinChange::silently, 's'},
                                                      {PinChange::only_for_me, 'o'},
                                                      {PinChange::unpin_all, 'a'}};
    // Letters follow the table's order, not the order in which flags were set: `only_for_me` with
    // `unpin` gives "uo", and no flags append nothing.
    for (const auto& [flag, letter] : letters) {
        if (change.has(flag))
            command.text.append(std::string_view(&letter, 1));
    }
}
