// The page "Keyboard shortcuts": its rows, and the recording of a key for one of them.

#include "gui/features/settings/settings_window_parts.h"

#include "gui/app/preferences.h"
#include "gui/widgets/key_capture.h"
#include "gui/widgets/popups/menu_item.h"
#include "gui/widgets/popups/popup_menu.h"
#include "integration/shortcuts/shortcuts.h"
#include "texts/settings.h"

namespace settings_window_parts {

// Lists the keyboard shortcuts and records a new key for one of them. state.recording names the
// action and binding that wait for a key, and state.keys is the object that captures it.
// start_recording sets both going, take_recorded_key ends it with a key, and stop_recording ends
// it without one. Binding numbers below new_binding are existing keys; new_binding and no_binding
// mark rows without a key of their own. A changed binding is saved at once and the page filled
// again.
bool is_recording(HotkeyAction action, uint8_t binding) {
    return state.recording && state.recording->action == action && state.recording->binding == binding;
}

void add_shortcut_row(HotkeyAction action, const std::string& label, uint8_t binding, std::string keys) {
    // The text is taken by value because the row being recorded shows the prompt in place of its
    // keys.
    if (is_recording(action, binding))
        keys = cat_text(Text::settings_recording);
    add({.kind = ListKind::key_value, .text = label, .text2 = keys}, SettingsAction::shortcut,
        {.hotkey = action, .binding = binding});
}

void fill_shortcuts_page() {
    for (int number = 1; number <= hotkey_action_count; ++number) {
        const auto action = static_cast<HotkeyAction>(number);
        const std::string label = hotkey_action_label(action);
        uint8_t binding = 0;
        // Stops at the first number without a key, so an action's bindings are taken to be
        // numbered without gaps. Two keys give rows 0 and 1 and leave binding at 2.
        for (; binding < new_binding; ++binding) {
            const std::optional<Hotkey> key = hotkey_key_for_action(action, binding);
            if (!key)
                break;
            add_shortcut_row(action, label, binding, hotkey_key_text(*key));
        }
        // An action without keys still gets one row, or there would be nothing to click. While a
        // key is being added, the recording row takes that place.
        if (is_recording(action, new_binding))
            add_shortcut_row(action, label, new_binding, {});
        else if (binding == 0)
            add_shortcut_row(action, label, no_binding, {});
    }
    if (hotkey_is_modified()) {
        add_spacer();
        add_icon_row(Icon::reset, Text::settings_shortcuts_reset, SettingsAction::shortcuts_reset);
    }
}

void gui_save_shortcuts() {
    gui_prefs_store(shortcuts_preference, hotkey_format());
}

void stop_recording() {
    if (!state.recording)
        return;
    // Cleared before the capture is switched off: take_recorded_key ignores a key when nothing is
    // being recorded.
    state.recording.reset();
    if (state.keys)
        state.keys->set(MUIA_KeyCapture_Capture, false);
    gui_settings_page_refill();
}

void start_recording(HotkeyAction action, uint8_t binding) {
    if (!state.keys)
        return;
    state.recording = Recording{action, binding};
    gui_settings_page_refill();
    state.keys->set(MUIA_KeyCapture_Capture, true);
}

void shortcut_menu(const SettingsRowAction& row) {
    stop_recording();
    enum Choice : int32_t { add_another = 1, reset = 2, remove = 3 };
    std::vector<PopupMenuItem> items = {
        menu_item(cat_text(Text::settings_add_another), Icon::add_another, add_another),
        menu_item(cat_text(Text::settings_shortcuts_reset), Icon::reset, reset),
    };
    // Rows without a key carry 254 or 255 and have nothing to delete.
    if (row.binding < new_binding)
        items.push_back(menu_item(cat_text(Text::delete_entry), Icon::trash, remove));
    switch (PopupMenu_Open(*state.list, items)) {
    case add_another:
        // Returns without the refill below, since start_recording does its own.
        return start_recording(row.hotkey, new_binding);
    case reset:
        hotkey_reset_action(row.hotkey);
        gui_save_shortcuts();
        break;
    case remove:
        if (const std::optional<Hotkey> key = hotkey_key_for_action(row.hotkey, row.binding)) {
            // Replacing the key by no_hotkey is how a binding is removed.
            hotkey_set_binding(row.hotkey, *key, no_hotkey);
            gui_save_shortcuts();
        }
        break;
    default:
        break;
    }
    gui_settings_page_refill();
}

void take_recorded_key() {
    if (!state.recording || !state.keys)
        return;
    const Recording recording = *state.recording;
    // Cleared before the refill, so that the row shows its keys again. A refused key changes no
    // binding but still brings the row back.
    state.recording.reset();
    const Hotkey key = state.keys->get(MUIA_KeyCapture_Key);
    if (key != refused_hotkey) {
        // An existing binding is replaced, and an empty key removes it. Both 254 and 255 take the
        // other branch, which adds a key and ignores an empty one.
        if (recording.binding < new_binding) {
            const Hotkey old = hotkey_key_for_action(recording.action, recording.binding).value_or(no_hotkey);
            if (!key.empty() || !old.empty()) {
                hotkey_set_binding(recording.action, old, key);
                gui_save_shortcuts();
            }
        } else if (!key.empty()) {
            hotkey_set_binding(recording.action, no_hotkey, key);
            gui_save_shortcuts();
        }
    }
    gui_settings_page_refill();
}

} // namespace settings_window_parts
