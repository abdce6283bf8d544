#pragma once

#include "platform/host/surface.h"

namespace host {

/// The bytes of a PNG file of `area`, which lies inside the surface.
std::vector<uint8_t> encode_png(const Surface& surface, Rect area);

} // namespace host
