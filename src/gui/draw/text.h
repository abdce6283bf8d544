#pragma once

// Program text, with its emoji, in a port's current font and style. An emoji is a picture one line high, or "?" while
// pictures are off; another character beyond Latin-1 is its look-alike, and is never split. Positions are on the
// baseline.

#include "gui/draw/ink.h"
#include "platform/desktop/rast_port.h"

#include <string_view>
#include <vector>

/// Gives a port another style, or another font, for as long as it lives.
class [[nodiscard]] FontScope {
public:
    FontScope(RastPort& port, FontStyle style) : m_port(port), m_font(port.font), m_style(port.style) {
        SetSoftStyle(port, style);
    }
    FontScope(RastPort& port, const TextFont& font, FontStyle style = FS_NORMAL) : FontScope(port, style) {
        SetFont(port, font);
    }
    ~FontScope() {
        m_port.font = m_font;
        m_port.style = m_style;
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    RastPort& m_port;
    const TextFont* m_font;
    FontStyle m_style;
};

/// A port that only measures.
inline RastPort measuring_port(const TextFont& font, FontStyle style = FS_NORMAL) {
    return {.font = &font, .style = style};
}

/// Draws in the ink, or else in the current colour, and returns the x at which the text ends.
int draw_text(RastPort& port, Point at, std::string_view text, Ink ink);
int draw_text(RastPort& port, Point at, std::string_view text);

/// Draws one line in the middle of `area`. A text that is too wide overhangs on both sides.
void draw_text_centered(RastPort& port, Rect area, std::string_view text, Ink ink);

/// The baseline that puts a line of the port's font in the vertical middle of `area`.
inline int centered_baseline(const RastPort& port, Rect area) {
    return area.y + (area.height - port.text_height()) / 2 + port.text_baseline();
}

/// Measures the first 32,000 bytes; the result is at most 65,535.
int draw_text_width(const RastPort& port, std::string_view text);

/// How many of the first 32,000 bytes fit into `width`. An emoji is never split.
size_t draw_text_fit(const RastPort& port, std::string_view text, int width);

/// The start of the text that fits into `width`.
inline std::string_view draw_text_prefix(const RastPort& port, std::string_view text, int width) {
    return text.substr(0, draw_text_fit(port, text, width));
}

/// The start of the text that fits into `width`, without the blanks and stops that a cut there leaves at its end: a
/// mark put after it stands for what follows the last word, as in "and.." rather than "and .." or "layer...".
std::string_view draw_text_cut_prefix(const RastPort& port, std::string_view text, int width);

/// The text if it fits into `width`, else its cut prefix together with the ellipsis.
std::string draw_text_ellipsized(const RastPort& port, std::string_view text, int width,
                                 std::string_view ellipsis = "..");

/// Breaks a text into lines at its spaces, which are dropped there. A word wider than `width` breaks where it must.
std::vector<std::string_view> draw_text_wrap(const RastPort& port, std::string_view text, int width);

/// Draws an emoji's picture with its top left corner at `at`. False when pictures are off or the size is not 4 to 128.
bool txt_draw_emoji(RastPort& port, Point at, int size, uint16_t emoji);

/// The same family at another height; the font itself for a height of 0 or less. Fonts are never closed.
const TextFont& draw_font_size(const TextFont& font, int height);

/// The fixed-width font at this height.
const TextFont& draw_mono_font(int height);
