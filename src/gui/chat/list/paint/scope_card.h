#pragma once

// The card above a search's results: a caption, where the search looks, and perhaps for whose messages.

#include "gui/chat/list/actions.h"
#include "platform/desktop/rast_port.h"

struct ListState;

int scope_card_height(const ListState& list);
void draw_scope_card(const ListState& list, RastPort& port, Point origin);
/// For a point that is measured from the card's top left corner.
ScopePart scope_part_at(const ListState& list, Point point);
