#pragma once

// The emoji pictures and the masks of rounded shapes that a start draws are made ready beside the desktop's own start,
// as the last start left their lists in the profile.

#include "core/emoji_picture.h"
#include "gui/draw/smooth_mask.h"

#include <string>

/// One line for each picture: its emoji's number and its size.
std::string pictures_ahead_format_emoji(std::span<const EmojiPictureKey> pictures);
/// What does not read as such is left out.
std::vector<EmojiPictureKey> pictures_ahead_parse_emoji(std::string_view text);

/// One line for each shape: its box, radius and thickness, and its angle or -1 for none.
std::string pictures_ahead_format_shapes(std::span<const SmoothShape> shapes);
/// What does not read as such, or is larger than any mask that is drawn, is left out.
std::vector<SmoothShape> pictures_ahead_parse_shapes(std::string_view text);

/// After the emoji table is loaded, on its thread.
void pictures_ahead_make();
/// Once the start is over: the pictures and masks that it made.
void pictures_ahead_store();
