#pragma once

#include "localdc/world/world.h"

namespace localdc {

/// Collectibles that `seller` offers for resale, with `stickers` as their models.
void add_gift_shop(World& world, Id seller, std::span<const Id> stickers);

} // namespace localdc
