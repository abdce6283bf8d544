#pragma once

// Shortening a text without splitting a character.

#include <cstddef>
#include <string_view>

#include <cstdint>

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

/// A code point beyond Latin-1 that is not an emoji is a character escape: a lead byte of 0x80 to 0x8F, which tells
/// its size, and two to four bytes of 0x80 to 0x9F, each with five bits. The shortest escape that holds a code point is
/// the one written: 3 bytes from U+0100 to U+20FF, 4 up to U+220FF, 5 above.
inline constexpr size_t longest_character_escape = 5;
inline constexpr char32_t last_code_point = 0x10FFFF;

constexpr size_t character_escape_size(char lead) {
    if (lead < char(0x80) || lead > char(0x8F))
        return 0;
    return lead < char(0x88) ? 3 : lead < char(0x8C) ? 4 : 5;
}

namespace text_cut_detail {

struct EscapeRange {
    char lead;      ///< the first lead byte of this size
    char32_t first; ///< the code point of the smallest value
    char32_t last;
};

inline constexpr EscapeRange escape_ranges[] = {
    {char(0x80), 0x100, 0x20FF}, {char(0x88), 0x2100, 0x220FF}, {char(0x8C), 0, last_code_point}};

} // namespace text_cut_detail

/// The size of the character escape at the start of `text`; 0 when there is none.
constexpr size_t starts_with_character_escape(std::string_view text) {
    const size_t size = text.empty() ? 0 : character_escape_size(text[0]);
    if (size == 0 || text.size() < size)
        return 0;
    for (size_t i = 1; i < size; ++i) {
        if (!is_emoji_byte(text[i]))
            return 0;
    }
    return size;
}

/// The code point of the escape that `text` starts with, which `starts_with_character_escape` has found.
constexpr char32_t character_escape_value(std::string_view text) {
    const size_t size = character_escape_size(text[0]);
    const auto& range = text_cut_detail::escape_ranges[size - 3];
    char32_t value = static_cast<char32_t>(text[0] - range.lead);
    for (size_t i = 1; i < size; ++i)
        value = value << 5 | (text[i] & 0x1F);
    return range.first + value;
}

/// Appends the escape of a code point above U+00FF and at most U+10FFFF.
template <typename Text>
constexpr void put_character_escape(Text& text, char32_t code_point) {
    size_t size = 3;
    while (code_point > text_cut_detail::escape_ranges[size - 3].last)
        ++size;
    const auto& range = text_cut_detail::escape_ranges[size - 3];
    const char32_t value = code_point - range.first;
    text += static_cast<char>(range.lead + (value >> 5 * (size - 1)));
    for (size_t i = size - 1; i > 0; --i)
        text += static_cast<char>(0x80 | (value >> 5 * (i - 1) & 0x1F));
}

/// The size of the character with which a text that is not empty starts: an escape, or one byte.
constexpr size_t first_character_size(std::string_view text) {
    if (starts_with_emoji_escape(text))
        return emoji_escape_size;
    const size_t escape = starts_with_character_escape(text);
    return escape ? escape : 1;
}

constexpr bool is_utf8_continuation(char c) {
    return (c & 0xC0) == 0x80;
}

/// At most `limit` bytes of program text, ending between two characters.
std::string_view cut_text(std::string_view text, size_t limit);

/// At most `limit` bytes of UTF-8, ending between two characters.
std::string_view cut_utf8(std::string_view text, size_t limit);
