#pragma once

// Texts in an iCalendar file.

#include <string>
#include <string_view>

/// Appends program text to the file being written as an iCalendar TEXT value, in UTF-8: a backslash goes before
/// each ",", ";" and "\", and a line feed is written as "\n".
void gui_ical_write_text(std::string& file, std::string_view text);
