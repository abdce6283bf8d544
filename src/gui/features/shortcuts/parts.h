#pragma once

void gui_shortcuts_window_toggle();
bool gui_shortcuts_window_close();
