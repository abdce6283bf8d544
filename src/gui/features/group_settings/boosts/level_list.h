#pragma once

// What each boost level of a channel or group unlocks, as the boost window lists it.

#include "gui/draw/icons.h"

#include <cstdint>
#include <string>
#include <vector>

struct ChannelBoostInfo;
struct ColorPalette;

struct BoostLevelLine {
    bool is_level = false; ///< A level's heading; else a feature of the heading above.
    Icon icon = Icon::none;
    std::string text;
};

struct BoostLevelSource {
    const ChannelBoostInfo& status;
    bool broadcast = false;
    const ColorPalette* palette = nullptr; ///< Null before the service has sent it.
    int default_profile_color = 0;         ///< The chat's own, which every level has.
};

/// From the next level on, or from the current one at the top, up to the highest that unlocks anything.
std::vector<BoostLevelLine> gui_boost_level_lines(const BoostLevelSource& source);

/// The level that a feature needs: the service's, or the usual one when the service gave none.
int32_t gui_boost_feature_level(const ChannelBoostInfo& status, int feature);
