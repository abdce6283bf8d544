#pragma once

// Keeps text fields from using the keys that are shortcuts in their window.

#include "integration/shortcuts/shortcuts.h"

namespace mui {
class Window;
}

/// Whether a text field in this window must leave the key alone.
bool hotkey_editor_key(const mui::Window* window, const IntuiMessage& message);

/// In the main window that is every bound key and the built-in ones.
void hotkey_guard_main_window(const mui::Window* window);
void hotkey_release_main_window(const mui::Window* window);

/// In up to four other windows it is the keys of one action.
void hotkey_guard_action(const mui::Window* window, HotkeyAction action);
void hotkey_release_action(const mui::Window* window);
