#include "platform/desktop/font.h"

#include "base/verify.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace {

constexpr FontStyle face_styles = FSF_BOLD | FSF_ITALIC;

template <auto release>
struct Releaser {
    void operator()(auto* resource) const { release(resource); }
};
using Library = std::unique_ptr<FT_LibraryRec_, Releaser<FT_Done_FreeType>>;
using Face = std::unique_ptr<FT_FaceRec_, Releaser<FT_Done_Face>>;
using Pattern = std::unique_ptr<FcPattern, Releaser<FcPatternDestroy>>;

/// The font files and the fonts made of them. One face serves every height.
class FontCache {
public:
    FontCache() {
        FT_Library library = nullptr;
        VERIFY(FT_Init_FreeType(&library) == 0, "FreeType could not be started");
        m_library.reset(library);
    }

    ~FontCache() { FcFini(); }

    FT_Face face(const std::string& family, FontStyle style) {
        Face& face = m_faces[{family, style}];
        if (!face)
            face = open_face(family, style);
        return face.get();
    }

    const TextFont& font(std::string_view family, int height) {
        return m_fonts.try_emplace({std::string(family), height}, family, height).first->second;
    }

private:
    Face open_face(const std::string& family, FontStyle style) const {
        const Pattern wanted(FcPatternCreate());
        FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(wanted.get(), FC_WEIGHT, style & FSF_BOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(wanted.get(), FC_SLANT, style & FSF_ITALIC ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
        FcDefaultSubstitute(wanted.get());

        FcResult result = FcResultNoMatch;
        const Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
        FcChar8* file = nullptr;
        int index = 0;
        FT_Face face = nullptr;
        if (match && FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
            FT_New_Face(m_library.get(), reinterpret_cast<const char*>(file), index, &face);
        }
        VERIFY(face && FT_IS_SCALABLE(face), "No scalable font is installed");
        return Face(face);
    }

    Library m_library;
    std::map<std::pair<std::string, FontStyle>, Face> m_faces;
    std::map<std::pair<std::string, int>, TextFont> m_fonts;
};

FontCache& font_cache() {
    static FontCache cache;
    return cache;
}

bool is_control(uint8_t character) {
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

Glyph render_glyph(FT_Face face, int em_size, uint8_t character, FontStyle style) {
    // Full hinting gives advances that were designed to be whole pixels.
    FT_Set_Pixel_Sizes(face, 0, em_size);
    if (FT_Load_Char(face, is_control(character) ? ' ' : character, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0)
        return {};
    const FT_GlyphSlot slot = face->glyph;
    if ((style & FSF_BOLD) && !(face->style_flags & FT_STYLE_FLAG_BOLD))
        FT_GlyphSlot_Embolden(slot);
    if ((style & FSF_ITALIC) && !(face->style_flags & FT_STYLE_FLAG_ITALIC))
        FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return {};

    const FT_Bitmap& picture = slot->bitmap;
    constexpr int subpixels = 64;
    Glyph glyph;
    glyph.ink = {slot->bitmap_left, 1 - slot->bitmap_top, static_cast<int>(picture.width),
                 static_cast<int>(picture.rows)};
    glyph.advance = static_cast<int>((slot->advance.x + subpixels / 2) / subpixels);
    for (int row = 0; row < glyph.ink.height; ++row) {
        const uint8_t* first = picture.buffer + row * picture.pitch;
        glyph.coverage.insert(glyph.coverage.end(), first, first + glyph.ink.width);
    }
    return glyph;
}

} // namespace

/// The glyphs of one of regular, bold, italic and bold italic, rendered when first needed.
struct TextFont::Variant {
    FT_Face face = nullptr;
    std::array<std::optional<Glyph>, 256> glyphs;
};

TextFont::TextFont(std::string_view family, int height) : m_family(family), m_height(height) {
    const FT_Face face = variant(FS_NORMAL).face;
    const double pixels_per_unit = static_cast<double>(height) / (face->ascender - face->descender);
    m_em_size = std::max(1, static_cast<int>(std::lround(face->units_per_EM * pixels_per_unit)));
    m_baseline = std::max(0, static_cast<int>(std::lround(face->ascender * pixels_per_unit)) - 1);
}

TextFont::~TextFont() = default;

TextFont::Variant& TextFont::variant(FontStyle style) const {
    std::unique_ptr<Variant>& variant = m_variants[(style & face_styles) / FSF_BOLD];
    if (!variant) {
        variant = std::make_unique<Variant>();
        variant->face = font_cache().face(m_family, style & face_styles);
    }
    return *variant;
}

const Glyph& TextFont::glyph(char character, FontStyle style) const {
    Variant& styled = variant(style);
    std::optional<Glyph>& glyph = styled.glyphs[static_cast<uint8_t>(character)];
    if (!glyph)
        glyph = render_glyph(styled.face, m_em_size, character, style);
    return *glyph;
}

int TextFont::width(std::string_view text, FontStyle style) const {
    int width = 0;
    for (const char character : text)
        width += glyph(character, style).advance;
    return width;
}

int TextFont::fit(std::string_view text, int width, FontStyle style) const {
    int count = 0;
    for (const char character : text) {
        width -= glyph(character, style).advance;
        if (width < 0)
            break;
        ++count;
    }
    return count;
}

const TextFont& OpenDiskFont(std::string_view family, int height) {
    return font_cache().font(family, std::max(height, 1));
}
