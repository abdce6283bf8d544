#pragma once

// Single values are read straight out of a JSON text; no tree is built.

#include <optional>
#include <string>
#include <string_view>

enum class JsonStatus { malformed = -1, absent = 0, found = 1 };

struct JsonValue {
    JsonStatus status = JsonStatus::absent;
    std::string text; ///< A string as UTF-8 with its escapes resolved, any other scalar as it is written.

    bool found() const { return status == JsonStatus::found; }
};

/// The scalar at a dotted path of member names such as "error.code". An object or an array there counts as absent.
JsonValue json_get(std::string_view json, std::string_view path);

/// "true" and every number but zero are true, quoted or not.
bool json_get_bool(std::string_view json, std::string_view path, bool fallback);

/// Takes the string literal off the front of `json`; nothing when it is malformed.
std::optional<std::string> json_parse_string(std::string_view& json);

/// Takes one value off the front of `json`; false when it is malformed or nests more than 32 deep.
bool json_skip_value(std::string_view& json, int depth = 0);

/// `text` as a string literal, with its quotes.
std::string json_write_string(std::string_view text);
