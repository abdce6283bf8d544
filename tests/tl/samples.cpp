/*
 * Turns single-quoted JSON into wire bytes through the codec, and builds repeated input and input
 * with unknown constructors.
 */
#include "samples.h"

#include "localdc/codec/codec.h"

#include <algorithm>

nlohmann::json parse_json(std::string json) {
    std::replace(json.begin(), json.end(), '\'', '"');
    return nlohmann::json::parse(json);
}

Bytes wire(std::string json, std::string_view type) {
    return localdc::encode(parse_json(std::move(json)), type);
}

std::string repeat(int count, std::string_view json) {
    std::string list;
    for (int number = 1; number <= count; ++number)
        list += (number > 1 ? "," : "") + format_text(json, number);
    return list;
}

Bytes with_unknown(Bytes bytes, uint32_t id) {
    // TL data is aligned to four bytes, so ids sit at these offsets. A data word of equal value
    // would be replaced too.
    for (size_t offset = 0; offset < bytes.size(); offset += sizeof(uint32_t)) {
        if (load_le<uint32_t>(bytes, offset) == id)
            store_le(bytes, offset, unknown_id);
    }
    return bytes;
}
