#pragma once

// The texts of the user interface. Their numbers, names and English wordings are in assets/texts/; the build makes a
// header "texts/AREA.h" of each file there, with a constant `Text::name` per line.

#include "base/format.h"

#include <cstdint>
#include <string_view>

enum class TextId : int32_t {};

/// Looks for a translation into `language`, or into the user's languages when that is empty. Before other threads
/// start.
void cat_open(std::string_view language = {});

/// After other threads have ended.
void cat_close();

/// The translation, else the English wording; empty for a number that is not in use. Valid until `cat_close`.
std::string_view cat_text(TextId id);

/// A text that is a format, filled in.
template <typename... Arguments>
std::string cat_format(TextId id, const Arguments&... arguments) {
    return format_text(cat_text(id), arguments...);
}
