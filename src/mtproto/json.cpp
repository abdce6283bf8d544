#include "mtproto/json.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

constexpr std::string_view whitespace = " \t\n\r";
constexpr std::string_view scalar_terminators = ",]} \t\n\r";
constexpr size_t name_length_max = 63;
constexpr int depth_max = 32;

constexpr uint32_t high_surrogates = 0xD800;
constexpr uint32_t low_surrogates = 0xDC00;
constexpr uint32_t surrogate_count = 0x400;

void skip_whitespace(std::string_view& json) {
    json.remove_prefix(std::min(json.find_first_not_of(whitespace), json.size()));
}

/// Takes `token` when it is the next thing after any whitespace.
bool take(std::string_view& json, char token) {
    skip_whitespace(json);
    if (!json.starts_with(token))
        return false;
    json.remove_prefix(1);
    return true;
}

std::string_view take_scalar(std::string_view& json) {
    const std::string_view scalar = json.substr(0, json.find_first_of(scalar_terminators));
    json.remove_prefix(scalar.size());
    return scalar;
}

/// Takes a member's name and the colon after it.
std::optional<std::string> take_member_name(std::string_view& json) {
    skip_whitespace(json);
    auto name = json_parse_string(json);
    return name && take(json, ':') ? name : std::nullopt;
}

/// Takes the four characters after "\u"; they count up to the first that is no hexadecimal digit.
std::optional<uint32_t> take_code_unit(std::string_view& json) {
    constexpr size_t digit_count = 4;
    if (json.size() < digit_count)
        return std::nullopt;
    uint32_t unit = 0;
    std::from_chars(json.data(), json.data() + digit_count, unit, 16);
    json.remove_prefix(digit_count);
    return unit;
}

/// A lone surrogate stands for itself.
std::optional<uint32_t> take_code_point(std::string_view& json) {
    const auto first = take_code_unit(json);
    if (!first || *first - high_surrogates >= surrogate_count || !json.starts_with("\\u"))
        return first;
    std::string_view rest = json.substr(2);
    const auto second = take_code_unit(rest);
    if (!second || *second - low_surrogates >= surrogate_count)
        return first;
    json = rest;
    return 0x10000 + (*first - high_surrogates) * surrogate_count + (*second - low_surrogates);
}

void append_code_point(std::string& text, uint32_t code_point) {
    constexpr uint8_t lead_bits[] = {0x00, 0xC0, 0xE0, 0xF0};
    int following = (code_point >= 0x80) + (code_point >= 0x800) + (code_point >= 0x10000);
    text += static_cast<char>(lead_bits[following] | code_point >> (6 * following));
    while (following-- > 0)
        text += static_cast<char>(0x80 | ((code_point >> (6 * following)) & 0x3F));
}

/// Takes what follows a backslash.
bool take_escape(std::string_view& json, std::string& text) {
    constexpr std::string_view letters = "bfnrt";
    constexpr std::string_view controls = "\b\f\n\r\t";
    if (json.empty())
        return false;
    const char letter = json.front();
    json.remove_prefix(1);
    if (letter != 'u') {
        const size_t index = letters.find(letter);
        text += index == letters.npos ? letter : controls[index];
        return true;
    }
    const auto code_point = take_code_point(json);
    if (code_point)
        append_code_point(text, *code_point);
    return code_point.has_value();
}

bool skip_elements(std::string_view& json, char closing_bracket, int depth) {
    if (take(json, closing_bracket))
        return true;
    do {
        if (closing_bracket == '}' && !take_member_name(json))
            return false;
        if (!json_skip_value(json, depth + 1))
            return false;
    } while (take(json, ','));
    return take(json, closing_bracket);
}

/// Moves `json` from an object to the value of its first member of that name.
JsonStatus enter_member(std::string_view& json, std::string_view wanted) {
    if (wanted.size() > name_length_max || !take(json, '{') || take(json, '}'))
        return JsonStatus::absent;
    do {
        const auto name = take_member_name(json);
        if (!name)
            return JsonStatus::malformed;
        if (std::string_view(*name).substr(0, name_length_max) == wanted)
            return JsonStatus::found;
        if (!json_skip_value(json))
            return JsonStatus::malformed;
    } while (take(json, ','));
    return take(json, '}') ? JsonStatus::absent : JsonStatus::malformed;
}

JsonValue read_scalar(std::string_view json) {
    skip_whitespace(json);
    if (json.starts_with('[') || json.starts_with('{'))
        return {JsonStatus::absent, {}};
    if (json.starts_with('"')) {
        auto text = json_parse_string(json);
        return text ? JsonValue{JsonStatus::found, std::move(*text)} : JsonValue{JsonStatus::malformed, {}};
    }
    const std::string_view scalar = take_scalar(json);
    return {scalar.empty() ? JsonStatus::malformed : JsonStatus::found, std::string(scalar)};
}

} // namespace

JsonValue json_get(std::string_view json, std::string_view path) {
    while (!path.empty()) {
        const std::string_view name = path.substr(0, path.find('.'));
        path.remove_prefix(std::min(name.size() + 1, path.size()));
        if (const JsonStatus status = enter_member(json, name); status != JsonStatus::found)
            return {status, {}};
    }
    return read_scalar(json);
}

bool json_get_bool(std::string_view json, std::string_view path, bool fallback) {
    const JsonValue value = json_get(json, path);
    if (!value.found())
        return fallback;
    return value.text == "true" || value.text.find_first_of("123456789") < value.text.find_first_of("eE");
}

std::optional<std::string> json_parse_string(std::string_view& json) {
    if (!json.starts_with('"'))
        return std::nullopt;
    json.remove_prefix(1);
    std::string text;
    while (!json.empty()) {
        const char character = json.front();
        json.remove_prefix(1);
        if (character == '"')
            return text;
        if (character != '\\')
            text += character;
        else if (!take_escape(json, text))
            break;
    }
    return std::nullopt;
}

bool json_skip_value(std::string_view& json, int depth) {
    if (depth > depth_max)
        return false;
    if (take(json, '['))
        return skip_elements(json, ']', depth);
    if (take(json, '{'))
        return skip_elements(json, '}', depth);
    if (json.starts_with('"'))
        return json_parse_string(json).has_value();
    return !take_scalar(json).empty();
}

std::string json_write_string(std::string_view text) {
    constexpr std::string_view escaped = "\"\\\n\r\t";
    constexpr std::string_view letters = "\"\\nrt";
    constexpr std::string_view hex_digits = "0123456789abcdef";
    std::string literal = "\"";
    for (const char character : text) {
        const auto byte = static_cast<uint8_t>(character);
        if (const size_t index = escaped.find(character); index != escaped.npos)
            literal += {'\\', letters[index]};
        else if (byte < ' ')
            literal += {'\\', 'u', '0', '0', hex_digits[byte >> 4], hex_digits[byte & 0xF]};
        else
            literal += character;
    }
    return literal + '"';
}
