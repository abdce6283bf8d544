#pragma once

// The languages that messages are translated from and into. Constant data, for any thread.

#include <cstdint>
#include <string_view>

/// A language's place in the table, counted from 1.
using LanguageNumber = uint8_t;

inline constexpr LanguageNumber no_language = 0;
inline constexpr LanguageNumber english_language = 1;

constexpr int tr_language_count() {
    return 94;
}

/// Only the languages up to this number are offered for choosing; the rest can be detected and named.
constexpr int tr_chooser_count() {
    return 83;
}

/// The language with exactly this code, or `no_language`.
LanguageNumber tr_language_index(std::string_view code);

// These give an empty text for a number outside the table.

std::string_view tr_language_code(int language);

/// The name in the language of the user interface.
std::string_view tr_language_name(int language);

/// The language's name for itself; empty when program text cannot spell it.
std::string_view tr_language_native_name(int language);
