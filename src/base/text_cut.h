#pragma once

// Shortening a text without splitting a character.

#include <cstddef>
#include <string_view>

/// In program text an emoji is three bytes: a lead byte and two that are all of 0x80 to 0x9F.
inline constexpr size_t emoji_escape_size = 3;

constexpr bool is_emoji_byte(char c) {
    return c >= 0x80 && c <= 0x9F;
}

constexpr bool is_emoji_lead(char c) {
    return c >= 0x90 && c <= 0x9F;
}

constexpr bool starts_with_emoji_escape(std::string_view text) {
    return text.size() >= emoji_escape_size && is_emoji_lead(text[0]) && is_emoji_byte(text[1])
           && is_emoji_byte(text[2]);
}

constexpr bool is_utf8_continuation(char c) {
    return (c & 0xC0) == 0x80;
}

/// At most `limit` bytes of program text, ending between two characters.
std::string_view cut_text(std::string_view text, size_t limit);

/// At most `limit` bytes of UTF-8, ending between two characters.
std::string_view cut_utf8(std::string_view text, size_t limit);
