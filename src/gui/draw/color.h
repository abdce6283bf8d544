#pragma once

#include "base/argb.h"
#include "platform/desktop/geometry.h"

/// The colour `step` of `steps` of the way from one colour to another.
constexpr Rgb paint_lerp_color(Rgb from, Rgb to, int step, int steps) {
    return combine_channels(from, to, [=](int a, int b) { return a + (b - a) * step / steps; });
}
