#pragma once

#include "localdc/codec/json.h"

namespace localdc {

/// The length of UTF-8 text in the UTF-16 units that entities count in.
int32_t utf16_length(std::string_view text);

/// ASCII letters in lower case.
std::string lower_case(std::string_view text);

bool contains_ignoring_case(std::string_view text, std::string_view part);

/// The entities with those added that the service finds by itself: addresses, mentions, hashtags and bot commands.
Json with_detected_entities(std::string_view text, Json entities);

/// A `message` with that text.
Json text_content(std::string_view text, Json entities = Json::array());

} // namespace localdc
