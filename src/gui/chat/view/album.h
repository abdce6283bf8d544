#pragma once

#include "platform/desktop/geometry.h"

#include <span>
#include <vector>

inline constexpr size_t most_album_members = 10;

/// Arranges two to ten pictures, none of them empty, as a mosaic at most `side` wide with `gap` between its tiles.
/// The tiles are in the pictures' order, and the mosaic's top left corner is (0, 0).
std::vector<Rect> arrange_album(std::span<const Size> pictures, int side, int gap);

/// The `PictureShape::Corner`s that a tile shares with its mosaic.
int outer_corners(Rect tile, Size mosaic);
