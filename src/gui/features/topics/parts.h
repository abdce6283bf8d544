#pragma once

#include "gui/features/topics/topics.h"

struct TopicIcons;

void register_new_topic(Registry& app);
void register_topic_search(Registry& app);

void topicwin_build();
void topicwin_close();
/// Takes the service's topic icons; an answer without any keeps those known.
void topicwin_set_icons(TopicIcons& answer);
/// Shows pictures that have arrived.
void topicwin_refresh();
/// `used_colors` has the bits of `topicwin_color_bit` of the forum's topics.
void topicwin_open(DialogIndex forum, uint32_t used_colors);
/// 1 << the colour's place among the six topic colours, or 0 for another colour.
uint32_t topicwin_color_bit(uint32_t rgb);

/// Opens the topic as a chat of its own, at the message when one is given.
void gui_topics_open_topic(int32_t topic, int32_t message_id = 0);

/// The search starts empty, in this forum, with the header out of the way.
void gui_topics_search_start();
/// Ends the search and gives the list its topics back.
void gui_topics_search_reset();
