#include "worker/protocol/records/group_stickers.h"

#include "worker/protocol/message.h"

void GroupStickerSetsWanted::write(WorkerMsg& command) const {
    command.a = chat;
    // The generation, with whether it is of emoji in the lowest bit.
    command.b = generation << 1 | (emoji ? group_sets_of_emoji : 0);
}
