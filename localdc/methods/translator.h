#pragma once

#include "localdc/codec/json.h"

namespace localdc {

/// A `textWithEntities` put into another language word by word, from a small table of German and English. Words the
/// table does not know stay as they are; the entities cover the same words as before.
Json translate_with_entities(const Json& text, std::string_view to_language);

} // namespace localdc
