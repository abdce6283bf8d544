#pragma once

#include "platform/desktop/mui/area.h"

namespace mui {

struct Claim {
    Extent extent;
    int weight = 0;
};

/// Divides `room` in proportion to the weights, keeping every length within its extent. The lengths add up to `room`
/// exactly, unless the minimums need more or the maximums take less.
std::vector<int> share_room(int room, std::span<const Claim> claims);

} // namespace mui
