#pragma once

#include "tl/message_record.h"

/// One MessageEntity; nothing for a form that the client does not show.
std::optional<TlEntity> tl_decode_entity(TlReader& reader);
/// Appends a vector of entities, leaving out empty ones and those whose texts would exceed 1,536 bytes in all.
void tl_decode_entities(TlReader& reader, TlMessage& message);
/// The text of a TextWithEntities, cut as by tl_cut_text().
std::string tl_decode_text_with_entities(TlReader& reader, size_t max_size);
