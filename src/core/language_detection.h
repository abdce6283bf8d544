#pragma once

// Guessing a message's language from its letters and common words. Texts are UTF-8, and may be malformed.

#include "core/languages.h"

/// Whether there is anything to translate. A long text counts as having letters without being read to its end.
bool tr_text_has_letters(std::string_view text);

/// `no_language` when the text gives no clear answer.
LanguageNumber tr_detect_language(std::string_view text);
