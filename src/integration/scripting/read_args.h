#pragma once

// Command arguments by a template in the style of the shell's argument parser: "CHAT=TO/A,COUNT/K/N,TEXT/F".
//
// Items are separated by commas; a name may have aliases after "=". Modifiers: /A the item must be given, /K only with
// its keyword, /N a decimal number, /S a switch (its keyword alone), /F the rest of the line. A keyword may be joined
// to its value by "=" or stand before it. A value in double quotes may hold blanks; inside it "*"" is a quote, "**" a
// star, "*N" a line feed and "*E" an escape.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ArgValue {
    bool given = false;
    std::string text;   ///< The value as written, unquoted.
    int32_t number = 0; ///< For /N.
};

/// One value per item of the template, in its order; none when the line does not fit the template.
std::optional<std::vector<ArgValue>> read_args(std::string_view templ, std::string_view line);
