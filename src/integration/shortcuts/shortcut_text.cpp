/*
 * Builds the short key texts for the list of shortcuts from the live table of bindings. For a run
 * of actions it collects one key text for each bound action, takes off the part they share, drops
 * duplicates and folds consecutive digits. For a single action it lists all its keys in full.
 */
#include "integration/shortcuts/shortcut_text.h"

#include "base/format.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int range_length = 8;
constexpr size_t longest_suffix = 15;
constexpr size_t shortest_run = 3;

/// The longest part up to a "+" that every text has, and that leaves each of them something after it.
size_t common_prefix(std::span<const std::string> keys) {
    const std::string& first = keys.front();
    size_t prefix = 0;
    // A "+" at the very end is a key and not a separator: "Ctrl++" has the prefix "Ctrl+" and the
    // suffix "+".
    for (size_t plus = first.find('+'); plus != std::string::npos && plus + 1 < first.size();
         plus = first.find('+', plus + 1)) {
        const std::string_view part(first.data(), plus + 1);
        const bool shared = std::ranges::all_of(
            keys, [&](const std::string& key) { return key.size() > part.size() && key.starts_with(part); });
        if (!shared)
            break;
        prefix = part.size();
    }
    return prefix;
}

bool is_digit(std::string_view suffix) {
    return suffix.size() == 1 && suffix[0] >= '0' && suffix[0] <= '9';
}

} // namespace

std::string hotkey_join_key_texts(std::span<const std::string> keys) {
    if (keys.empty())
        return {};
    const size_t prefix = common_prefix(keys);
    std::vector<std::string> suffixes;
    for (const std::string& key : keys) {
        // Suffixes are cut before they are compared, so two that agree in their first 15
        // characters appear once.
        std::string suffix = key.substr(prefix, longest_suffix);
        if (std::ranges::find(suffixes, suffix) == suffixes.end())
            suffixes.push_back(std::move(suffix));
    }
    std::string text = keys.front().substr(0, prefix);
    std::string_view separator;
    for (size_t i = 0; i < suffixes.size() && text.size() < longest_range_text;) {
        size_t end = i + 1;
        // The suffixes keep the order of the keys and are not sorted. "Ctrl+1", "Ctrl+2", "Ctrl+3"
        // and "Ctrl+Q" become "Ctrl+1-3, Q", while a run of just two digits is written as "1, 2".
        while (end < suffixes.size() && is_digit(suffixes[i]) && is_digit(suffixes[end])
               && suffixes[end][0] == suffixes[end - 1][0] + 1)
            ++end;
        if (end - i >= shortest_run) {
            text += format_text("%s%c-%c", separator, suffixes[i][0], suffixes[end - 1][0]);
            i = end;
        } else {
            text += format_text("%s%s", separator, suffixes[i]);
            ++i;
        }
        separator = ", ";
    }
    return text.substr(0, longest_range_text);
}

std::string hotkey_range_text(HotkeyAction first) {
    std::vector<std::string> keys;
    for (int step = 0; step < range_length; ++step) {
        // An action without a key is passed over, so the digits on both sides of the gap form
        // separate runs.
        if (const std::optional<Hotkey> key = hotkey_key_for_action(hotkey_action_after(first, step)))
            keys.push_back(hotkey_key_text(*key));
    }
    return hotkey_join_key_texts(keys);
}

std::string hotkey_action_keys_text(HotkeyAction action) {
    std::string text;
    for (int n = 0; const std::optional<Hotkey> key = hotkey_key_for_action(action, n); ++n)
        text += (text.empty() ? "" : ", ") + hotkey_key_text(*key);
    return text;
}
