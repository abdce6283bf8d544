/*
 * Copies a StickerSet's ids, names, count and flags into a plain record; after a failed read it
 * may be partly filled, so check the reader first.
 */
#include "tl/sticker_set.h"

#include "tl/object.h"

StickerSetInfo tl_decode_sticker_set(TlReader& reader) {
    constexpr size_t max_name_size = 63;

    TlObject source{reader, TlType::StickerSet};
    StickerSetInfo set;
    set.flags = source.flags();
    set.id = source.u64(TlField::id);
    set.access_hash = source.u64(TlField::access_hash);
    set.title = source.text(TlField::title, max_name_size);
    set.short_name = source.text(TlField::short_name, max_name_size);
    set.count = source.i32(TlField::count);
    return set;
}
