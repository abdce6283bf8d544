/*
 * Keeps the live table of bindings beside a constant table of defaults, and answers lookups by key
 * or by action from them. A lookup walks a table from its start, so the order of rows decides
 * which binding is the n-th. Changes go to the live table alone and end by telling the one
 * listener. The setting stores just the differences between the two tables, which hotkey_format
 * writes and hotkey_parse applies to a fresh copy of the defaults.
 */
#include "integration/shortcuts/shortcuts.h"

#include "base/ascii.h"
#include "core/prefs.h"
#include "platform/host/keys.h"
#include "texts/shortcuts.h"

#include <algorithm>

namespace {

using Bindings = std::vector<HotkeyBinding>;
using enum HotkeyAction;

// Limits what add and hotkey_reset_action may append; the defaults take 38 rows.
constexpr size_t most_bindings = 160;
/// More than any entry of the preference takes, with its blank.
constexpr size_t entry_room = 24;

/// An action, or a run of numbered ones that lasts until the next line.
constexpr std::pair<HotkeyAction, TextId> labels[] = {
    {close_window, Text::shortcut_close_window},
    {lock, Text::shortcut_lock},
    {minimize, Text::shortcut_minimize},
    {quit, Text::shortcut_quit},
    {search, Text::shortcut_search},
    {previous_chat, Text::shortcut_previous_chat},
    {next_chat, Text::shortcut_next_chat},
    {first_chat, Text::shortcut_first_chat},
    {last_chat, Text::shortcut_last_chat},
    {saved_messages, Text::shortcut_saved_messages},
    {pinned_chat_1, Text::shortcut_pinned_chat},
    {all_chats_folder, Text::shortcut_all_chats_folder},
    {folder_1, Text::shortcut_folder},
    {last_folder, Text::shortcut_last_folder},
    {next_folder, Text::shortcut_next_folder},
    {previous_folder, Text::shortcut_previous_folder},
    {archived_chats, Text::shortcut_archived_chats},
    {contacts, Text::shortcut_contacts},
    {mark_read, Text::shortcut_mark_read},
    {archive_chat, Text::shortcut_archive_chat},
    {scheduled_messages, Text::shortcut_scheduled_messages},
    {chat_menu, Text::shortcut_chat_menu},
    {silent_send, Text::shortcut_silent_send},
    {schedule, Text::shortcut_schedule},
    {stash_message, Text::shortcut_stash_message},
};

// The first row of an action is the key that hotkey_key_for_action returns for n = 0, so Ctrl+W
// stands for closing a window ahead of Ctrl+F4.
Bindings make_defaults() {
    constexpr uint16_t ctrl = Hotkey::ctrl;
    constexpr uint16_t alt = Hotkey::alt;
    constexpr uint16_t rawkey_f4 = RAWKEY_F1 + 3;
    Bindings table = {
        {{ctrl, 'w'}, close_window},
        {raw_hotkey(ctrl, rawkey_f4), close_window},
        {{ctrl, 'l'}, lock},
        {{ctrl, 'm'}, minimize},
        {{ctrl, 'q'}, quit},
        {{ctrl, 'f'}, search},
        {raw_hotkey(ctrl, RAWKEY_PAGE_DOWN), next_chat},
        {raw_hotkey(alt, RAWKEY_DOWN), next_chat},
        {raw_hotkey(ctrl, RAWKEY_PAGE_UP), previous_chat},
        {raw_hotkey(alt, RAWKEY_UP), previous_chat},
        {raw_hotkey(ctrl | alt, RAWKEY_HOME), first_chat},
        {raw_hotkey(ctrl | alt, RAWKEY_UP), first_chat},
        {raw_hotkey(ctrl | alt, RAWKEY_END), last_chat},
        {raw_hotkey(ctrl | alt, RAWKEY_DOWN), last_chat},
    };
    // Both runs use the same eight keys, pinned chats first. Ctrl+3 is bound to 11 + 2 = 13, the
    // third pinned chat, and then to 19 + 2 = 21, the second folder; Ctrl+8 reaches last_folder
    // with 19 + 7 = 26.
    for (const HotkeyAction first : {pinned_chat_1, all_chats_folder}) {
        for (uint16_t digit = '1'; digit <= '8'; ++digit)
            table.push_back({{ctrl, digit}, hotkey_action_after(first, digit - '1')});
    }
    const Bindings rest = {
        {raw_hotkey(ctrl | Hotkey::shift, RAWKEY_DOWN), next_folder},
        {raw_hotkey(ctrl | Hotkey::shift, RAWKEY_UP), previous_folder},
        {{ctrl, '0'}, saved_messages},
        {{ctrl, '9'}, archived_chats},
        {{ctrl, 'j'}, contacts},
        {{ctrl, 'r'}, mark_read},
        {{ctrl, '\\'}, chat_menu},
        {{ctrl, 's'}, stash_message},
    };
    table.insert(table.end(), rest.begin(), rest.end());
    return table;
}

// Must stand before the live table, which is copied from it when the program starts: objects in
// one source file are initialized in the order of their definitions.
const Bindings defaults = make_defaults();
Bindings live = defaults;
/// Told of each change of the live table.
std::function<void()> change_listener;

void tell_change() {
    if (change_listener)
        change_listener();
}

// Compares key and action together; the same key bound to another action does not count.
bool holds(const Bindings& table, HotkeyBinding binding) {
    return std::ranges::find(table, binding) != table.end();
}

// Does nothing, and reports nothing, when the table is full or has the binding already.
void add(HotkeyBinding binding) {
    if (live.size() < most_bindings && !holds(live, binding))
        live.push_back(binding);
}

/// Applies "+action:qualifier:key" or the same with "-"; false when the entry is neither.
bool apply_difference(std::string_view entry) {
    // The entry must not be empty, which hotkey_parse sees to. "-1:1:119" splits into action 1,
    // qualifier 1 (Ctrl) and key 119 ("w"), and takes Ctrl+W from close_window.
    const std::vector<std::string_view> fields = split(entry.substr(1), ':');
    if ((entry[0] != '+' && entry[0] != '-') || fields.size() != 3)
        return false;
    const int action = parse_integer(fields[0]).value_or(0);
    const auto qualifier = parse_integer<uint16_t>(fields[1]);
    const uint16_t key = parse_integer<uint16_t>(fields[2]).value_or(0);
    // Three fields with unusable values are skipped and still count as well formed, so the entries
    // after them are read. Qualifier 0 is valid, which is why a failed parse is tested apart from
    // the value.
    if (action < 1 || action > hotkey_action_count || !qualifier || key == 0)
        return true;
    const HotkeyBinding binding{{*qualifier, key}, static_cast<HotkeyAction>(action)};
    if (entry[0] == '+')
        add(binding);
    else
        std::erase(live, binding);
    return true;
}

/// Appends the bindings of `table` that `other` lacks.
void append_differences(std::string& text, std::string_view sign, const Bindings& table, const Bindings& other) {
    for (const HotkeyBinding& binding : table) {
        // The text may already hold entries from an earlier call, and they count towards the
        // limit. What no longer fits is left out whole, never cut in the middle.
        if (holds(other, binding) || text.size() + entry_room > longest_prefs_value)
            continue;
        text += format_text("%s%s%u:%u:%u", text.empty() ? "" : " ", sign, binding.action, binding.key.qualifier,
                            binding.key.key);
    }
}

} // namespace

std::string hotkey_action_label(HotkeyAction action) {
    // Needs the labels in ascending order of action. For action 13 the first greater label is 19,
    // so the one before it, 11, applies and the number is 13 - 11 + 1 = 3. `none` lies before the
    // first label and has no text.
    const auto next = std::ranges::find_if(labels, [action](const auto& label) { return label.first > action; });
    if (next == std::begin(labels))
        return {};
    const auto& [first, text] = *std::prev(next);
    return cat_format(text, static_cast<int>(action) - static_cast<int>(first) + 1);
}

HotkeyAction hotkey_action_for_key(Hotkey key, int n) {
    for (const HotkeyBinding& binding : live) {
        // The count goes down on matching rows only. With the defaults Ctrl+1 gives pinned_chat_1
        // for n = 0, all_chats_folder for n = 1 and `none` from n = 2 on, which ends a caller's
        // loop.
        if (binding.key == key && n-- == 0)
            return binding.action;
    }
    return none;
}

std::optional<Hotkey> hotkey_key_for_action(HotkeyAction action, int n, HotkeyTable table) {
    for (const HotkeyBinding& binding : table == HotkeyTable::live ? live : defaults) {
        if (binding.action == action && n-- == 0)
            return binding.key;
    }
    return std::nullopt;
}

bool hotkey_is_bound(Hotkey key, HotkeyAction action) {
    return holds(live, {key, action});
}

void hotkey_set_binding(HotkeyAction action, Hotkey old_key, Hotkey new_key) {
    const HotkeyBinding old_binding{old_key, action};
    if (new_key.empty()) {
        std::erase(live, old_binding);
    } else {
        // The old binding is spared, so setting a key to itself does not lose it. Another row of
        // the same action with the new key does go, as the change below would otherwise make a
        // duplicate.
        std::erase_if(live, [&](HotkeyBinding other) { return other.key == new_key && other != old_binding; });
        // Changing the row in place keeps its rank among the keys of the action. An empty or
        // unknown old key matches no row, and the binding is appended.
        if (const auto row = std::ranges::find(live, old_binding); row != live.end())
            row->key = new_key;
        else
            add({new_key, action});
    }
    tell_change();
}

void hotkey_reset_action(HotkeyAction action) {
    if (action == none)
        return hotkey_reset();
    std::erase_if(live, [action](HotkeyBinding binding) { return binding.action == action; });
    for (const HotkeyBinding& binding : defaults) {
        // The test for room comes before the erasing below, so a full table does not cost another
        // action its key.
        if (binding.action != action || live.size() >= most_bindings)
            continue;
        // Takes the key from actions that got it by a change, but not from those that share it by
        // default. Resetting pinned_chat_3 removes Ctrl+3 from `search` and leaves it with the
        // second folder.
        std::erase_if(live, [&](HotkeyBinding other) { return other.key == binding.key && !holds(defaults, other); });
        add(binding);
    }
    tell_change();
}

void hotkey_reset() {
    live = defaults;
    tell_change();
}

void hotkey_set_change_listener(std::function<void()> listener) {
    change_listener = std::move(listener);
}

bool hotkey_is_modified() {
    // Order is ignored, because changing and resetting can move a binding to another row without
    // altering the set.
    return !std::ranges::is_permutation(live, defaults);
}

std::string hotkey_format() {
    std::string text;
    // Removals come first: they get the space in the preference before additions do, and when read
    // back they free rows before new ones are added.
    append_differences(text, "-", defaults, live);
    append_differences(text, "+", live, defaults);
    return text;
}

void hotkey_parse(std::string_view differences) {
    // The listener hears of the bare defaults here and again at the end, when the entries are in.
    // Entries before a malformed one stay applied.
    hotkey_reset();
    for (const std::string_view entry : split(differences, ' ')) {
        if (!entry.empty() && !apply_difference(entry))
            break;
    }
    tell_change();
}
