#pragma once

#include "base/fixed_text.h"
#include "worker/protocol/keys.h"

/// A sticker, GIF or custom emoji in the worker's document table. The GUI passes it back whole to send it.
struct DocHandle {
    uint32_t slot = 0;
    uint32_t id_low = 0; ///< Tells whether the slot still holds this document.
    PictureKey key = 0;  ///< Of its thumbnail.
    uint16_t width = 0;  ///< 0 when unknown.
    uint16_t height = 0;
};

struct StickerSetRow {
    int64_t id = 0; ///< 0 in a row that is not there.
    int64_t access_hash = 0;
    uint16_t document_count = 0;
    bool custom_emoji = false;
    FixedText<64> title;
    FixedText<64> short_name;
};
