#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace localdc {

/// A TL value. An object is `{"_": "user", "id": 7}`; a vector is an array; `int`, `long` and `double` are numbers
/// (signed when decoded); `Bool` is a boolean; `string`, `bytes`, `int128` and `int256` are strings of raw bytes.
/// Flag words never appear: a set `?true` flag is `true`, and a clear flag or optional field is left out.
using Json = nlohmann::json;

/// Builds an object: `make("peerUser", {{"user_id", 7}})`.
Json make(std::string_view constructor, Json fields = Json::object());

/// The constructor's name, or "" when the value is no TL object.
std::string_view name_of(const Json& value);

/// Whether a field is there, and neither null nor `false`.
bool has(const Json& object, std::string_view field);

/// The value as text for people. Unlike `dump()` it copes with strings that are not UTF-8.
std::string describe(const Json& value);

} // namespace localdc
