#include "worker/protocol/records/stickers.h"

#include "worker/protocol/message.h"

void SaveGif::write(WorkerMsg& command) const {
    command.a = binding.value;
    command.data = attach(StickerRequest{.download_key = file});
}
