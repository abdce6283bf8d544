#pragma once

#include "tl/message_record.h"

/// Reads a Photo into the picture fields: the smallest size of at least 600 pixels, else the largest, with the
/// smallest of all as the thumbnail.
void tl_decode_photo(TlReader& reader, TlMessage& message);
/// The id and the data centre of a Photo; not present for photoEmpty.
TlPeerPhoto tl_photo_id_dc(TlReader& reader);

/// Whether a size type is one that can be kept and asked for.
constexpr bool tl_is_size_type(std::string_view type) {
    return !type.empty() && type.size() <= 3;
}
