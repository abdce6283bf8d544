#pragma once

// The table that binds key combinations to actions. It starts with the defaults. GUI task only.

#include "integration/shortcuts/hotkey.h"

#include <functional>
#include <string_view>

/// Numbered as the setting "shortcuts" stores them.
enum class HotkeyAction : uint8_t {
    none = 0,
    close_window = 1,
    lock = 2,
    minimize = 3,
    quit = 4,
    search = 5,
    previous_chat = 6,
    next_chat = 7,
    first_chat = 8,
    last_chat = 9,
    saved_messages = 10,
    pinned_chat_1 = 11,
    pinned_chat_8 = 18,
    all_chats_folder = 19,
    folder_1 = 20,
    folder_6 = 25,
    last_folder = 26,
    next_folder = 27,
    previous_folder = 28,
    archived_chats = 29,
    contacts = 30,
    mark_read = 31,
    archive_chat = 32,
    scheduled_messages = 33,
    chat_menu = 34,
    silent_send = 35,
    schedule = 36,
    stash_message = 37,
};

inline constexpr int hotkey_action_count = 37;

/// The action `steps` numbers after `first`, for the runs of pinned chats and folders.
constexpr HotkeyAction hotkey_action_after(HotkeyAction first, int steps) {
    return static_cast<HotkeyAction>(static_cast<int>(first) + steps);
}

struct HotkeyBinding {
    Hotkey key;
    HotkeyAction action = HotkeyAction::none;

    bool operator==(const HotkeyBinding&) const = default;
};

enum class HotkeyTable { live, defaults };

/// "Pinned chat #3"
std::string hotkey_action_label(HotkeyAction action);

/// The action of a combination's `n`-th binding, counted from 0. Ctrl+1 to Ctrl+8 have two by default.
HotkeyAction hotkey_action_for_key(Hotkey key, int n = 0);
std::optional<Hotkey> hotkey_key_for_action(HotkeyAction action, int n = 0, HotkeyTable table = HotkeyTable::live);
bool hotkey_is_bound(Hotkey key, HotkeyAction action);

/// Changes, adds (no old key) or removes (no new key) a binding. Whatever else had the new key loses it.
void hotkey_set_binding(HotkeyAction action, Hotkey old_key, Hotkey new_key);
/// Gives an action its default keys back; `HotkeyAction::none` does so for all.
void hotkey_reset_action(HotkeyAction action);
void hotkey_reset();
bool hotkey_is_modified();
/// Runs after each change of the table, in place of the listener before; null stops it.
void hotkey_set_change_listener(std::function<void()> listener);

inline constexpr std::string_view shortcuts_preference = "shortcuts";

/// The table's differences from the defaults, as many as a preference can hold: "-1:1:119 +1:1:107".
std::string hotkey_format();
/// Makes the table the defaults with these differences, up to the first that is malformed.
void hotkey_parse(std::string_view differences);
