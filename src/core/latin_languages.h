#pragma once

// Tells apart the languages that are written in Latin letters, for language_detection.cpp.

#include <string_view>

bool is_latin_letter(char32_t character);

/// The code of the language whose common words and typical letters clearly lead; empty when none does.
std::string_view detect_latin_language(std::u32string_view text);
