#pragma once

// The fonts that a start opens are read, and the glyphs that it draws rendered, beside the desktop's own start, as the
// last start left their lists in the profile: the font files that the font configuration gave for each face, and the
// glyphs drawn in each font.

#include "platform/desktop/font.h"

#include <string>

/// One line for each font and style: its height, its style, its characters in hexadecimal and its family.
std::string glyphs_ahead_format(std::span<const DrawnGlyphs> glyphs);
/// What does not read as such is left out.
std::vector<DrawnGlyphs> glyphs_ahead_parse(std::string_view text);

/// One line for each face: its style, the index of the face in its file, its family in hexadecimal and the file's
/// absolute path.
std::string glyphs_ahead_format_fonts(std::span<const FontFile> files);
/// What does not read as such is left out.
std::vector<FontFile> glyphs_ahead_parse_fonts(std::string_view text);

/// `ReadFonts` with the files that the last start's fonts came from.
void glyphs_ahead_read_fonts();
/// After `glyphs_ahead_read_fonts`, on its thread.
void glyphs_ahead_render();
/// Once the start is over: what it drew, and the files that the font configuration now gives for the faces it opened.
void glyphs_ahead_store();
