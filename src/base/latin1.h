#pragma once

#include "base/ascii.h"
#include "base/verify.h"

#include <cstddef>
#include <string_view>

template <size_t Size>
struct Latin1Literal {
    consteval Latin1Literal(const char (&utf8)[Size]) {
        for (size_t i = 0; i + 1 < Size; ++i) {
            char c = utf8[i];
            if (c >= 0x80) {
                VERIFY(c == 0xC2 || c == 0xC3, "Latin-1 has no such character");
                c = static_cast<char>(c << 6 | (utf8[++i] & 0x3F));
            }
            bytes[size++] = c;
        }
    }

    char bytes[Size] = {};
    size_t size = 0;
};

/// Turns a literal of our UTF-8 sources into program text while compiling: `"Größe"_l1`. ASCII needs no suffix.
template <Latin1Literal literal>
constexpr std::string_view operator""_l1() {
    return {literal.bytes, literal.size};
}

constexpr bool is_latin1_alnum(char c) {
    constexpr char times_sign = 0xD7;
    constexpr char division_sign = 0xF7;
    return is_alnum(c) || (c >= 0xC0 && c != times_sign && c != division_sign);
}

/// The two small letters whose capitals Latin-1 lacks stay as they are.
constexpr char to_latin1_upper(char c) {
    const bool is_accented_small = c >= 0xE0 && c < 0xFF && is_latin1_alnum(c);
    return is_accented_small ? static_cast<char>(c - ('a' - 'A')) : to_upper(c);
}

constexpr char to_latin1_lower(char c) {
    const bool is_accented_capital = c >= 0xC0 && c < 0xDF && is_latin1_alnum(c);
    return is_accented_capital ? static_cast<char>(c + ('a' - 'A')) : to_lower(c);
}
