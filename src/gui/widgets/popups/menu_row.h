#pragma once

// The size and the look of one entry of a popup menu.

#include "gui/widgets/popups/menu_item.h"
#include "platform/desktop/rast_port.h"

int menu_row_height(const PopupMenuItem& item, const TextFont& font);
/// With the margins, but without the column for arrows and ticks.
int menu_row_width(const PopupMenuItem& item, const TextFont& font);
bool menu_row_has_avatar(const PopupMenuItem& item);
bool menu_row_has_arrow(const PopupMenuItem& item);

/// Draws everything but the background. `row` leaves out the scroll bar.
void draw_menu_row(RastPort& port, const PopupMenuItem& item, Rect row, bool highlighted);
