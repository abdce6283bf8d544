#pragma once

#include "platform/desktop/geometry.h"

#include <cstdint>
#include <functional>

struct RastPort;

/// Draws the right side of a setting with `ActionFlag::callback`, right-aligned in `room`, which is as high as the row.
/// Returns the x at which its drawing begins.
using ListRowCallback = std::function<int(RastPort& port, Rect room, uint32_t data)>;

/// Draws a picture row's picture into `square`.
using ListPictureCallback = std::function<void(RastPort& port, Rect square, uint32_t data)>;
