/*
 * Tells whether a key press in a window is a hotkey in use: a window with a slot is tested against
 * its one action, the registered main window against built-in keys and bound actions.
 */
#include "integration/shortcuts/editor_guard.h"

#include "platform/desktop/input.h"

#include <algorithm>
#include <array>

namespace {

struct GuardedAction {
    const mui::Window* window = nullptr;
    HotkeyAction action = HotkeyAction::none;
};

struct {
    const mui::Window* main_window = nullptr;
    std::array<GuardedAction, 4> actions;
} guards;

/// The slot of a window, or with null a free one.
GuardedAction* slot_of(const mui::Window* window) {
    const auto slot = std::ranges::find(guards.actions, window, &GuardedAction::window);
    return slot != guards.actions.end() ? &*slot : nullptr;
}

} // namespace

bool hotkey_editor_key(const mui::Window* window, const IntuiMessage& message) {
    // Null marks a free slot and an unset main window, so it must not reach the lookups.
    if (!window || !message.is_key_down())
        return false;
    const std::optional<Hotkey> key = hotkey_from_event(message);
    if (!key)
        return false;
    if (const GuardedAction* slot = slot_of(window))
        return hotkey_is_bound(*key, slot->action);
    return window == guards.main_window && (hotkey_builtin(*key) || hotkey_action_for_key(*key) != HotkeyAction::none);
}

void hotkey_guard_main_window(const mui::Window* window) {
    guards.main_window = window;
}

void hotkey_release_main_window(const mui::Window* window) {
    // A late release by an older window leaves a newer one registered.
    if (guards.main_window == window)
        guards.main_window = nullptr;
}

void hotkey_guard_action(const mui::Window* window, HotkeyAction action) {
    // The window's own slot comes first, so it never holds two; with all four taken by others,
    // nothing is stored.
    if (GuardedAction* slot = slot_of(window) ? slot_of(window) : slot_of(nullptr))
        *slot = {window, action};
}

void hotkey_release_action(const mui::Window* window) {
    if (GuardedAction* slot = slot_of(window))
        *slot = {};
}
