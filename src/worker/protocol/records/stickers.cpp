#include "worker/protocol/records/stickers.h"

#include "worker/protocol/message.h"

void SaveGif::write(WorkerMsg& command) const {
    command.a = binding.value;
    command.data = attach(StickerRequest{.download_key = file});
}

StickerSets StickerSets::read(WorkerMsg& event) {
    return {.after_installing = event.b != 0, .failed = event.rc != 0, .sets = event.data.take<StickerSetList>()};
}

StickerDocs StickerDocs::read(WorkerMsg& event) {
    return {.request = static_cast<StickerOp>(event.a),
            .further_page = event.b != 0,
            .failed = event.rc != 0,
            .list = event.data.take<StickerDocList>()};
}

FoundStickerSets FoundStickerSets::read(WorkerMsg& event) {
    return {.failed = event.rc != 0, .sets = event.data.take<StickerSearchList>()};
}
