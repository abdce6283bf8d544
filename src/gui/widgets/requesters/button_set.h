#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ButtonSet {
    std::vector<std::string> labels; ///< One to eleven.
    size_t default_index = 0;

    std::vector<std::string_view> views() const { return {labels.begin(), labels.end()}; }
};

/// Reads a text like "*_Delete|_Cancel": a leading star marks the default, and underscores are dropped.
ButtonSet Requester_ParseButtons(std::string_view buttons);
