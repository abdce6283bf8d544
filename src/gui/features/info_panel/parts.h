#pragma once

#include "gui/features/info_panel/info_panel.h"

void register_info_contents(Registry& app);

/// A titled list stands in the profile's place.
bool info_shows_section();
bool info_shows_own_profile();
