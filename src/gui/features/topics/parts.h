#pragma once

#include "gui/features/topics/topics.h"

void register_new_topic(Registry& app);

/// `used_colors` has the bits of `topicwin_color_bit` of the forum's topics.
void topicwin_open(DialogIndex forum, uint32_t used_colors);
/// 1 << the colour's place among the six topic colours, or 0 for another colour.
uint32_t topicwin_color_bit(uint32_t rgb);
