#pragma once

#include "platform/desktop/rast_port.h"

struct ListState;

/// Paints a list into `area`: its background, its head part, and its rows and sections or its empty text. What lies
/// outside the port's clipping costs nothing.
void ChatList_DrawRows(const ListState& list, RastPort& port, Rect area);

/// The box with the list's notice, over everything else.
void draw_notice(const ListState& list, RastPort& port, Rect area);
