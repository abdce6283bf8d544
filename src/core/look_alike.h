#pragma once

#include <optional>
#include <string>

/// Latin-1 text to stand for a code point beyond it. Empty drops the character; nothing means that none is known.
std::optional<std::string> txt_look_alike(char32_t code_point);

/// The last resort is the character-set library, while it is open. Neither call may meet a conversion.
void txt_open_codesets();
void txt_close_codesets();
