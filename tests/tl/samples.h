#pragma once

// Wire bytes for tests, made by the local service's codec, which shares no code with the decoders.

#include "base/format.h"
#include "tl/peer.h"

#include <functional>
#include <gmock/gmock.h>
#include <nlohmann/json_fwd.hpp>

/// The codec's JSON, written with single quotes: "{'_':'peerUser', 'user_id':7}".
nlohmann::json parse_json(std::string json);
/// Encodes such JSON. Fields left out are zero.
Bytes wire(std::string json, std::string_view type = "Object");

/// `count` copies of a JSON value, separated by commas. A "%d" in it becomes 1, 2, 3 and so on.
std::string repeat(int count, std::string_view json);

/// The bytes with every occurrence of a constructor id replaced by `unknown_id`.
Bytes with_unknown(Bytes bytes, uint32_t id);
inline constexpr uint32_t unknown_id = 0x0BADC0DE;

inline constexpr PeerEntry user_7{PeerKind::user, 7};
inline constexpr PeerEntry channel_9{PeerKind::channel, 9};
inline constexpr std::string_view user_7_json = "{'_':'peerUser', 'user_id':7}";
inline constexpr std::string_view channel_9_json = "{'_':'peerChannel', 'channel_id':9}";

/// What a decoder makes of an object, which it has to read to the last byte.
template <typename Decode>
auto decoded(Decode decode, const std::string& json) {
    const Bytes bytes = wire(json);
    TlReader reader{bytes};
    auto record = decode(reader);
    EXPECT_EQ(reader.result(), TL_DECODE_OK) << json;
    EXPECT_EQ(reader.remaining(), 0u) << json;
    return record;
}
