/*
 * Splits a text at its bars into button labels and notes the default.
 */
#include "gui/widgets/requesters/button_set.h"

#include "base/ascii.h"
#include "base/text_cut.h"

namespace {

constexpr size_t most_buttons = 11;
constexpr size_t longest_label = 63;

} // namespace

ButtonSet Requester_ParseButtons(std::string_view buttons) {
    if (buttons.empty())
        return {.labels = {"OK"}};
    ButtonSet set;
    while (!buttons.empty() && set.labels.size() < most_buttons) {
        const auto [entry, rest] = split_once(buttons, '|');
        const bool is_default = entry.starts_with('*');
        // The size before the label is added is its index; the last of several stars wins.
        if (is_default)
            set.default_index = set.labels.size();
        std::string label(entry.substr(is_default ? 1 : 0));
        // Dropped before the cut, so underscores do not count towards the 63 bytes.
        std::erase(label, '_');
        set.labels.emplace_back(cut_text(label, longest_label));
        buttons = rest;
    }
    return set;
}
