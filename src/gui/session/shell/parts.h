#pragma once

// The pieces of the shell, as they know each other.

#include "gui/app/registry.h"
#include "gui/session/shell/main_window_access.h"

/// These two store the objects that they make in `handles`.
std::unique_ptr<mui::Menustrip> make_menu_strip(MainWindow& handles);
std::unique_ptr<mui::Group> make_main_layout(MainWindow& handles);

void register_main_window(Registry& app);
void register_menus(Registry& app);
void register_look(Registry& app);
void register_start_window(Registry& app);
