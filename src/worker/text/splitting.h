#pragma once

#include "worker/text/markup.h"

/// In UTF-16 units.
inline constexpr size_t longest_message = 4096;

/// The messages that a text with markup is sent as: none for a blank one, several for a long one. They break between
/// words where they can, and styles, links and mentions go on across a break.
std::vector<OutgoingText> wk_text_split_message(std::string_view markup);
