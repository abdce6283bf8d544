/*
 * Picks the known settings out of the command line's words, turning names into Latin-1 and
 * switches into true or false.
 */
#include "gui/app/tool_types.h"

#include "base/ascii.h"
#include "platform/system/charset.h"

namespace {

std::optional<std::string_view> FindToolType(std::span<const std::string> words, std::string_view name) {
    // The first word with the name wins. `ICONIFY` alone has no '=', so the whole word is compared
    // and the value is empty, which `tooltype_bool` takes as on; a missing word gives nullopt,
    // which is off.
    for (const std::string_view word : words) {
        const size_t equals = word.find('=');
        if (equals_ignoring_case(word.substr(0, equals), name))
            return equals == word.npos ? "" : word.substr(equals + 1);
    }
    return std::nullopt;
}

} // namespace

ToolTypes read_tool_types(std::span<const std::string> words) {
    return {.language_name = latin1_from_utf8(FindToolType(words, "LANGUAGE").value_or("")),
            .pubscreen_name = latin1_from_utf8(FindToolType(words, "PUBSCREEN").value_or("")),
            .opt_no_update_check = tooltype_bool(FindToolType(words, "NOUPDATECHECK")),
            .opt_iconify = tooltype_bool(FindToolType(words, "ICONIFY"))};
}

bool tooltype_bool(std::optional<std::string_view> value) {
    if (!value)
        return false;
    const std::string word = to_upper(*value);
    return word.empty() || leading_integer(word) != 0 || word == "YES" || word == "TRUE" || word == "ON";
}
