#pragma once

#include "localdc/world/world.h"

namespace localdc {

/// Adds the three accounts of accounts.h.
void add_accounts(World& world);

/// Gives the accounts people to know, chats and a past.
void seed_world(World& world);

/// Adds people with a short chat each until the first account's main list has `total` chats.
void add_filler_chats(World& world, int total);

} // namespace localdc
