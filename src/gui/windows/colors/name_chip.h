#pragma once

// How a peer's colours look, in a small space at the right of a row: a pill with the name in its name colour, or
// swatches when the colour has several stripes, or the peer has a profile colour or a collectible status.

#include "platform/desktop/geometry.h"

#include <cstdint>
#include <string_view>

struct RastPort;

/// Draws right-aligned in `row` and returns the left edge of what it drew.
int peercolor_draw_name(RastPort& port, Rect row, uint32_t key, std::string_view name);
