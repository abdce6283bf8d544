#pragma once

#include "platform/host/host.h"

class QMenuBar;

namespace host {

/// Replaces the bar's menus. `picked` gets the id of an item that the user chooses.
void fill_menu_bar(QMenuBar& bar, std::span<const MenuEntry> menus, const MenuColors& colors,
                   const std::function<void(int)>& picked);

} // namespace host
