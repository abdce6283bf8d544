#include "worker/protocol/records/group_stickers.h"

#include "worker/protocol/message.h"

void GroupStickerSetsWanted::write(WorkerMsg& command) const {
    command.a = chat;
    // The generation, with whether it is of emoji in the lowest bit.
    command.b = generation << 1 | (emoji ? group_sets_of_emoji : 0);
}

GroupStickerSets GroupStickerSets::read(WorkerMsg& event) {
    return {.chat = event.a, .generation = event.b, .rc = event.rc, .sets = event.data.take<GroupStickerSetList>()};
}

void StickerSetSearch::write(WorkerMsg& command) const {
    command.a = generation;
    command.text.append(name);
}

StickerSetFound StickerSetFound::read(WorkerMsg& event) {
    return {.generation = event.a,
            .first_picture = static_cast<PictureKey>(event.b),
            .rc = event.rc,
            .set = event.data.take<StickerSetRow>()};
}

void StickerSetCoverWanted::write(WorkerMsg& command) const {
    command.data = attach(StickerRequest(request));
}

StickerSetCover StickerSetCover::read(WorkerMsg& event) {
    return {.set = event.a, .picture = static_cast<PictureKey>(event.b)};
}

void SetGroupStickers::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = emoji ? 1 : 0;
    command.data = attach(StickerSetRow(set));
}

GroupStickersSaved GroupStickersSaved::read(WorkerMsg& event) {
    return {.chat = event.a, .rc = event.rc, .error = std::string(event.text.view())};
}
