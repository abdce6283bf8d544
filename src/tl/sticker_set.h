#pragma once

#include "tl/reader.h"

struct StickerSetInfo {
    uint64_t id = 0;
    uint64_t access_hash = 0;
    int32_t count = 0;
    uint32_t flags = 0; ///< tl_flag::sticker_set
    std::string title;  ///< at most 63 bytes, like the short name
    std::string short_name;
};

StickerSetInfo tl_decode_sticker_set(TlReader& reader);
