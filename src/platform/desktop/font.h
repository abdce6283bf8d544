#pragma once

#include "platform/desktop/geometry.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Soft styles, combined with `|`.
using FontStyle = uint8_t;
inline constexpr FontStyle FS_NORMAL = 0;
inline constexpr FontStyle FSF_UNDERLINED = 1;
inline constexpr FontStyle FSF_BOLD = 2;
inline constexpr FontStyle FSF_ITALIC = 4;

struct DrawnGlyphs;

/// The picture of one character.
struct Glyph {
    Rect ink; ///< Relative to the pen, which stands on the baseline row.
    int advance = 0;
    std::vector<uint8_t> coverage; ///< One byte for each pixel of `ink`.
};

/// One family at one height. Fonts are shared and last as long as the program; they belong to the GUI thread.
/// Text is Latin-1, widths are whole pixels, and the width of a text is the sum of its characters' widths.
class TextFont {
public:
    TextFont(std::string_view family, int height);
    ~TextFont();

    const std::string& family() const { return m_family; }
    /// The height of a line: exactly what was asked for.
    int height() const { return m_height; }
    /// The distance from the line's top row to the row that the letters stand on.
    int baseline() const { return m_baseline; }

    const Glyph& glyph(char character, FontStyle style) const;
    int width(std::string_view text, FontStyle style = FS_NORMAL) const;
    /// How many characters from the start of `text` fit into `width` pixels.
    int fit(std::string_view text, int width, FontStyle style = FS_NORMAL) const;

private:
    friend std::vector<DrawnGlyphs> FontsDrawnGlyphs();
    friend void RenderGlyphsAhead(std::span<const DrawnGlyphs> glyphs);

    struct Variant;
    static constexpr int variant_count = 4;

    Variant& variant(FontStyle style) const;
    const Glyph& rendered(Variant& styled, char character, FontStyle style) const;

    std::string m_family;
    int m_height;
    int m_baseline = 0;
    int m_em_size = 0;
    mutable std::unique_ptr<Variant> m_variants[variant_count];
};

inline constexpr std::string_view default_font_family = "DejaVu Sans";
inline constexpr std::string_view fixed_font_family = "DejaVu Sans Mono";

/// The installed font that matches `family` best, at any height from 1 up. Nothing has to be closed.
const TextFont& OpenDiskFont(std::string_view family, int height);

/// The file that the font configuration gives for a face: `family` in one of normal, bold, italic and bold italic.
struct FontFile {
    std::string family;
    FontStyle style = FS_NORMAL;
    std::string path;
    int index = 0; ///< of the face in the file

    bool operator==(const FontFile&) const = default;
};

/// Opens the default family, so that the first `OpenDiskFont` finds it ready. A face in `known` is opened from its
/// file, if that still holds a scalable font, and the system's font configuration is read only for the others, whenever
/// one is first needed. On any thread, before any font is opened: it may run beside the GUI's start, but the GUI opens
/// fonts only once it has ended.
void ReadFonts(std::span<const FontFile> known = {});

/// For each face opened so far, the file that the font configuration gives for it now: a face opened from a known file
/// may have gone out of date since.
std::vector<FontFile> FontsChosenFiles();

/// The characters of one style of a font that have been drawn or measured. `style` is one of normal, bold, italic and
/// bold italic.
struct DrawnGlyphs {
    std::string family;
    int height = 0;
    FontStyle style = FS_NORMAL;
    std::string characters; ///< Latin-1, each once.

    bool operator==(const DrawnGlyphs&) const = default;
};

/// Of every font opened so far; what was only rendered ahead is left out.
std::vector<DrawnGlyphs> FontsDrawnGlyphs();

/// Renders the glyphs into their fonts, so that they are ready when first drawn. Like `ReadFonts`, and after it: on
/// any thread, before the GUI opens fonts.
void RenderGlyphsAhead(std::span<const DrawnGlyphs> glyphs);
