/*
 * Declares how the shortcuts window is registered, toggled and closed; closing reports whether it
 * was open.
 */
#pragma once

class Registry;

void register_shortcuts_window(Registry& app);

void gui_shortcuts_window_toggle();
bool gui_shortcuts_window_close();
