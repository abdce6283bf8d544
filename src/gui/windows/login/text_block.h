#pragma once

#include "gui/draw/ink.h"
#include "platform/desktop/geometry.h"

#include <string>
#include <string_view>

enum class BlockAlign { left, centred };

/// Wraps a text to the width of `area` and draws it from its top down; returns the number of lines. In the text "**"
/// switches bold on and off, and a backslash takes the next character as it stands.
int loginwin_draw_text_block(RastPort& port, Rect area, int line_distance, BlockAlign align, std::string_view text,
                             Ink ink);

/// For what the user or the service wrote.
std::string loginwin_escape_text(std::string_view text);
