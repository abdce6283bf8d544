#pragma once

#include "platform/desktop/rast_port.h"

struct ListState;

/// Draws the list's panel with its top left corner at `origin`. A collectible's sign is left to `SignAnimation`.
void ChatList_DrawProfile(const ListState& list, RastPort& port, Point origin);
