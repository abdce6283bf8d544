#pragma once

// The "Level n" badge with a lock that follows a row's title when the chat's boosts do not reach what the row needs.

#include "platform/desktop/geometry.h"

#include <cstdint>

struct RastPort;

/// Draws the badge from `x`, centred on `row`, in the port's font; the text shortens to the number alone where the
/// whole does not fit before `right`, and nothing is drawn where that does not fit either. Returns its right edge,
/// or `x` when nothing was drawn.
int colorwin_level_badge(RastPort& port, int x, int right, Rect row, int32_t level);
