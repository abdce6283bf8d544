#pragma once

#include <string>
#include <string_view>

/// In capitals, accented letters too.
std::string latin1_upper(std::string_view text);

/// Program text in small letters, for comparing without case: Latin-1, and the characters of Latin Extended-A, Greek,
/// Cyrillic and Armenian. Other characters and the emoji stay as they are.
std::string text_lower_case(std::string_view text);

/// Whether both have at least `count` characters, and those are the same but for their case.
bool latin1_prefix_compare(std::string_view a, std::string_view b, size_t count);
