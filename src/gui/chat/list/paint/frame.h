#pragma once

#include "platform/desktop/rast_port.h"

struct ListState;

/// Paints a list into `area`: its background, its head part, and its rows and sections or its empty text. What lies
/// outside the port's clipping costs nothing.
void ChatList_DrawRows(const ListState& list, RastPort& port, Rect area);

/// The height of the foot note under the rows, for the list's width; 0 without one, or without rows.
int foot_note_height(const ListState& list);

/// The box with the list's notice, over everything else.
void draw_notice(const ListState& list, RastPort& port, Rect area);
