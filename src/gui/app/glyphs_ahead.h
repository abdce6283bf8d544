#pragma once

// The glyphs that a start draws are rendered beside the desktop's own start, as the last start left their list in the
// profile.

#include "platform/desktop/font.h"

#include <string>

/// One line for each font and style: its height, its style, its characters in hexadecimal and its family.
std::string glyphs_ahead_format(std::span<const DrawnGlyphs> glyphs);
/// What does not read as such is left out.
std::vector<DrawnGlyphs> glyphs_ahead_parse(std::string_view text);

/// After `ReadFonts`, on its thread.
void glyphs_ahead_render();
/// Once the start is over: what it drew.
void glyphs_ahead_store();
