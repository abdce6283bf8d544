#pragma once

#include "base/fixed_text.h"

#include <optional>
#include <span>

/// The words of the command line, such as `ICONIFY LANGUAGE=deutsch`.
struct ToolTypes {
    FixedText<32> language_name;
    FixedText<80> pubscreen_name; ///< told to scripts that ask for the screen; this desktop has one
    bool opt_no_update_check = false;
    bool opt_iconify = false;
};

/// Names are compared without regard to case; unknown words are ignored.
ToolTypes read_tool_types(std::span<const std::string> words);

/// True for a value that is there and is empty, a number other than 0, "YES", "TRUE" or "ON".
bool tooltype_bool(std::optional<std::string_view> value);
