#pragma once

// One short text for the keys of a run of numbered actions, for the list of shortcuts: "Ctrl+1-8".

#include "integration/shortcuts/shortcuts.h"

#include <span>
#include <string>

inline constexpr size_t longest_range_text = 127;

/// Joins key texts behind their common prefix; a run of three or more consecutive digits becomes "1-8".
std::string hotkey_join_key_texts(std::span<const std::string> keys);

/// The first binding of each of the eight actions from `first` on, joined.
std::string hotkey_range_text(HotkeyAction first);

/// Every binding of the action, separated by ", ".
std::string hotkey_action_keys_text(HotkeyAction action);
