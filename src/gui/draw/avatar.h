#pragma once

// The pictures that stand for a chat or a topic. Letters are drawn in the port's font, and sizes follow it.

#include "gui/draw/ink.h"

#include <string>
#include <string_view>

/// A peer's picture from the image cache, or while there is none its initials on its colour.
void draw_avatar(RastPort& port, Point at, int size, int radius, uint32_t peer, std::string_view name);
void draw_avatar_round(RastPort& port, Point at, int size, uint32_t peer, std::string_view name);

/// The upper-case first letters of the first and the last word; "?" when no word starts with a letter or a digit.
std::string avatar_initials(std::string_view name);

/// What stands for the chat of saved messages: a bookmark on a blue disc.
void draw_bookmark_badge(RastPort& port, Point at, int size);

/// A speech bubble with the title's first letter, in the middle of `cell`. `color` is what the service gives the
/// topic. Without a size, the bubble follows the font.
void draw_topic_icon(RastPort& port, Rect cell, Rgb color, std::string_view title, int size = 0);

/// The same, or a "#" for the general topic.
void draw_topic_icon_or_hash(RastPort& port, Rect cell, Rgb color, std::string_view title, bool is_general,
                             Ink hash_ink = Slot::secondary);

void draw_free_topic_cache();
