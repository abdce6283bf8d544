#pragma once

#include "platform/host/host.h"

class QMenuBar;
class QPalette;

namespace host {

/// The application's style, which puts off reading the pictures that menu bars ask for until they are shown.
void use_menu_bar_style();

/// The program's colours for Qt's widgets: the menus' and the desktop's dialogs'.
QPalette palette_of(const MenuColors& colors);

/// Replaces the bar's menus. `picked` gets the id of an item that the user chooses.
void fill_menu_bar(QMenuBar& bar, std::span<const MenuEntry> menus, const MenuColors& colors,
                   const std::function<void(int)>& picked);

} // namespace host
