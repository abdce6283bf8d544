#pragma once

#include "localdc/world/world.h"

namespace localdc {

/// Lets the receiver of a private message read it, type and answer a moment later, if that is its Behaviour.
void let_actors_answer(World& world, const Message& message);

/// What the weather bot says to a text; also the way it greets in the seeded world.
Json weather_bot_answer(std::string_view text);

/// What the weather bot does when one of its inline buttons is pressed.
void weather_bot_press(World& world, Message& message, std::string_view data);

} // namespace localdc
