#pragma once

#include "platform/host/geometry.h" // Point, Size and Rect

#include <cstdint>

/// A colour as 0xRRGGBB.
using Rgb = uint32_t;

/// An entry of the screen's colour map.
using Pen = int32_t;
inline constexpr Pen no_pen = -1;
