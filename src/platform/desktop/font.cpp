/*
 * Finds font files through fontconfig, opens them with FreeType and renders Latin-1 glyphs on
 * demand, keeping the faces and fonts in one cache for the whole process. A font asks that cache
 * for a face in one of four styles, derives its sizes from the regular face, and fills a table of
 * 256 glyphs per style as characters are measured or drawn. Files known beforehand let a face open
 * without the font configuration. The characters used can be listed, and such a list handed back
 * to render them early. No locks are taken here, so calls from two threads must not overlap.
 */
#include "platform/desktop/font.h"

#include "base/verify.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace {

// The styles that choose a face. Underlining is not among them, so underlined text shares the
// glyphs of the same style without it.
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

    // Patterns live only inside `choose_file`, so none is left by now; the members that go after
    // this are FreeType's.
    ~FontCache() { FcFini(); }

    // Tries the cache, then a known file, then the font configuration. The key is the family as
    // asked for, so two names that lead to the same file get a face each. The cache keeps
    // ownership.
    FT_Face face(const std::string& family, FontStyle style) {
        Face& face = m_faces[{family, style}];
        if (!face)
            face = open_known_face(family, style);
        if (!face)
            face = open_face(family, style);
        return face.get();
    }

    // The first entry for a family and style wins; later duplicates are ignored.
    void know(std::span<const FontFile> files) {
        for (const FontFile& file : files)
            m_known.try_emplace({file.family, file.style & face_styles}, file);
    }

    /// What the font configuration gives now, which a face opened from a known file may no longer be.
    std::vector<FontFile> chosen_files() const {
        std::vector<FontFile> files;
        for (const auto& [key, face] : m_faces) {
            // `face` makes the entry before it has anything to put there, so an empty one is
            // passed over.
            if (face) {
                if (std::optional<FontFile> file = choose_file(key.first, key.second))
                    files.push_back(std::move(*file));
            }
        }
        return files;
    }

    // The font is built only when the key is new, inside a map node, so references to it survive
    // later insertions. Its constructor comes back to this cache for a face, which changes
    // `m_faces` but not `m_fonts`.
    const TextFont& font(std::string_view family, int height) {
        return m_fonts.try_emplace({std::string(family), height}, family, height).first->second;
    }

    const std::map<std::pair<std::string, int>, TextFont>& fonts() const { return m_fonts; }

private:
    /// Asks the font configuration, on the thread that reads the fonts or on the GUI's, while Qt may ask it on threads
    /// of its own: the library guards what it shares, its current configuration among it. Only the pattern is ours.
    static std::optional<FontFile> choose_file(const std::string& family, FontStyle style) {
        const Pattern wanted(FcPatternCreate());
        FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(wanted.get(), FC_WEIGHT, style & FSF_BOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(wanted.get(), FC_SLANT, style & FSF_ITALIC ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
        // A match needs both steps first: the configuration's rules, then defaults for whatever is
        // still unset.
        FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
        FcDefaultSubstitute(wanted.get());

        FcResult result = FcResultNoMatch;
        const Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
        FcChar8* file = nullptr;
        int index = 0;
        if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
            return std::nullopt;
        // The index stays 0 if the match has none. `file` points into the match, which is
        // destroyed on return, so the path is copied out below.
        FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
        return FontFile{.family = family, .style = style, .path = reinterpret_cast<const char*>(file), .index = index};
    }

    /// Without the font configuration, which takes longer to read than the rest of the fonts' start.
    Face open_known_face(const std::string& family, FontStyle style) const {
        const auto known = m_known.find({family, style});
        if (known == m_known.end())
            return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Face(m_library.get(), known->second.path.c_str(), known->second.index, &face) != 0)
            return nullptr;
        // Owned before the check, so that a face which cannot be scaled is closed again and the
        // caller falls back to the configuration.
        Face opened(face);
        return FT_IS_SCALABLE(face) ? std::move(opened) : nullptr;
    }

    Face open_face(const std::string& family, FontStyle style) const {
        const std::optional<FontFile> file = choose_file(family, style);
        // Stays null both when no file was found and when it could not be opened; the check below
        // catches either.
        FT_Face face = nullptr;
        if (file)
            FT_New_Face(m_library.get(), file->path.c_str(), file->index, &face);
        VERIFY(face && FT_IS_SCALABLE(face), "No scalable font is installed");
        return Face(face);
    }

    // The order matters, since members are destroyed from the last to the first: fonts release
    // their size objects while the faces still exist, and faces go before the library.
    Library m_library;
    std::map<std::pair<std::string, FontStyle>, Face> m_faces;
    std::map<std::pair<std::string, FontStyle>, FontFile> m_known;
    std::map<std::pair<std::string, int>, TextFont> m_fonts;
};

/// Whoever comes first sets it up; see `ReadFonts`.
FontCache& font_cache() {
    static FontCache cache;
    return cache;
}

// Covers 0x00 to 0x1F and 0x7F to 0x9F. Such characters are rendered as a space.
bool is_control(uint8_t character) {
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

/// The face must be at the wanted size already, with its size object active.
Glyph render_glyph(FT_Face face, uint8_t character, FontStyle style) {
    // Full hinting gives advances that were designed to be whole pixels.
    if (FT_Load_Char(face, is_control(character) ? ' ' : character, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0)
        return {};
    const FT_GlyphSlot slot = face->glyph;
    // The configuration may answer a bold or italic request with a face that is neither. The
    // outline is then thickened or slanted, which must come before rendering.
    if ((style & FSF_BOLD) && !(face->style_flags & FT_STYLE_FLAG_BOLD))
        FT_GlyphSlot_Embolden(slot);
    if ((style & FSF_ITALIC) && !(face->style_flags & FT_STYLE_FLAG_ITALIC))
        FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return {};

    const FT_Bitmap& picture = slot->bitmap;
    constexpr int subpixels = 64;
    Glyph glyph;
    // FreeType counts `bitmap_top` upwards, `ink` counts rows downwards with the baseline row as
    // 0. A top of 10 gives -9, so ten rows end on the baseline.
    glyph.ink = {slot->bitmap_left, 1 - slot->bitmap_top, static_cast<int>(picture.width),
                 static_cast<int>(picture.rows)};
    // Rounds 64ths of a pixel to the nearest pixel: 480 gives 512 / 64 = 8, and 479 gives 7.
    glyph.advance = static_cast<int>((slot->advance.x + subpixels / 2) / subpixels);
    for (int row = 0; row < glyph.ink.height; ++row) {
        // Rows lie `pitch` bytes apart, which may exceed the width, so each is copied alone to
        // leave no gaps.
        const uint8_t* first = picture.buffer + row * picture.pitch;
        glyph.coverage.insert(glyph.coverage.end(), first, first + glyph.ink.width);
    }
    return glyph;
}

} // namespace

/// The glyphs of one of regular, bold, italic and bold italic, rendered when first needed.
/// Each has a size object of its own: setting a face's size anew reruns the font's hinting setup, which costs far more
/// than the glyph itself, so the sizes of one face that take turns are kept apart instead.
struct TextFont::Variant {
    // Not owned: the cache holds it, and fonts of other heights use it too.
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    std::array<std::optional<Glyph>, 256> glyphs;
    std::bitset<256> used; ///< drawn or measured, not only rendered ahead

    Variant() = default;
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() {
        if (size)
            FT_Done_Size(size);
    }

    /// False when the face cannot take the size.
    bool activate(int em_size) {
        // An existing size object already has its pixel size, so `em_size` counts only when it is
        // made.
        if (size)
            return FT_Activate_Size(size) == 0;
        if (FT_New_Size(face, &size) != 0) {
            size = nullptr;
            return false;
        }
        // The pixel size is set on the face's active size object, so activation comes first. On
        // failure the pointer is cleared with the release, so that the destructor does not release
        // it again and a later call can retry.
        if (FT_Activate_Size(size) == 0 && FT_Set_Pixel_Sizes(face, 0, em_size) == 0)
            return true;
        FT_Done_Size(std::exchange(size, nullptr));
        return false;
    }
};

TextFont::TextFont(std::string_view family, int height) : m_family(family), m_height(height) {
    const FT_Face face = variant(FS_NORMAL).face;
    // Scales font units so that ascender to descender fills the line. With height 20, ascender
    // 1900, descender -500 and 2000 units per em, the em size is 17, and the ascent of 16 rows
    // puts the baseline at row 15. The other styles use these values too, so mixed text lines up.
    const double pixels_per_unit = static_cast<double>(height) / (face->ascender - face->descender);
    m_em_size = std::max(1, static_cast<int>(std::lround(face->units_per_EM * pixels_per_unit)));
    m_baseline = std::max(0, static_cast<int>(std::lround(face->ascender * pixels_per_unit)) - 1);
}

// Defined here because `Variant` must be complete where its owners are destroyed.
TextFont::~TextFont() = default;

TextFont::Variant& TextFont::variant(FontStyle style) const {
    // The masked flags 0, 2, 4 and 6 become the indices 0, 1, 2 and 3.
    std::unique_ptr<Variant>& variant = m_variants[(style & face_styles) / FSF_BOLD];
    if (!variant) {
        variant = std::make_unique<Variant>();
        variant->face = font_cache().face(m_family, style & face_styles);
    }
    return *variant;
}

const Glyph& TextFont::glyph(char character, FontStyle style) const {
    Variant& styled = variant(style);
    // This mark, not the presence of a picture, puts a character into `FontsDrawnGlyphs`.
    styled.used.set(static_cast<uint8_t>(character));
    return rendered(styled, character, style);
}

const Glyph& TextFont::rendered(Variant& styled, char character, FontStyle style) const {
    // `char` may be signed: without the cast, 0xE9 would index at -23.
    std::optional<Glyph>& glyph = styled.glyphs[static_cast<uint8_t>(character)];
    // A failed glyph is stored as an empty one without advance, so it is not tried again.
    if (!glyph)
        glyph = styled.activate(m_em_size) ? render_glyph(styled.face, character, style) : Glyph{};
    return *glyph;
}

int TextFont::width(std::string_view text, FontStyle style) const {
    int width = 0;
    for (const char character : text)
        width += glyph(character, style).advance;
    return width;
}

// With a width of 20 and advances of 8, the rest goes 12, 4, -4, so two characters fit. One that
// leaves exactly 0 still fits.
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

void ReadFonts(std::span<const FontFile> known) {
    font_cache().know(known);
    const auto is_known = [&](FontStyle style) {
        return std::ranges::any_of(known, [&](const FontFile& file) {
            return file.family == default_font_family && (file.style & face_styles) == style;
        });
    };
    // Loads the configuration up front only if a face opened below has no known file. If a known
    // file fails to open, fontconfig loads itself on its first use.
    if (!is_known(FS_NORMAL) || !is_known(FSF_BOLD))
        FcInit();
    for (const FontStyle style : {FS_NORMAL, FSF_BOLD})
        font_cache().face(std::string(default_font_family), style);
}

std::vector<FontFile> FontsChosenFiles() {
    return font_cache().chosen_files();
}

std::vector<DrawnGlyphs> FontsDrawnGlyphs() {
    std::vector<DrawnGlyphs> drawn;
    for (const auto& [key, font] : font_cache().fonts()) {
        for (int index = 0; index < TextFont::variant_count; ++index) {
            const TextFont::Variant* variant = font.m_variants[index].get();
            if (!variant)
                continue;
            // Reverses the division in `variant`: index 3 gives 6, bold and italic.
            DrawnGlyphs glyphs{
                .family = key.first, .height = key.second, .style = static_cast<FontStyle>(index * FSF_BOLD)};
            for (size_t character = 0; character < variant->used.size(); ++character) {
                if (variant->used[character])
                    glyphs.characters += static_cast<char>(character);
            }
            // A style may exist with nothing used, as the constructor makes the regular one just
            // for its measurements.
            if (!glyphs.characters.empty())
                drawn.push_back(std::move(glyphs));
        }
    }
    return drawn;
}

// Goes through `rendered` rather than `glyph`, so nothing is marked as used; otherwise characters
// no longer drawn would stay listed from one list to the next.
void RenderGlyphsAhead(std::span<const DrawnGlyphs> glyphs) {
    for (const DrawnGlyphs& font : glyphs) {
        const TextFont& text_font = OpenDiskFont(font.family, font.height);
        for (const char character : font.characters)
            text_font.rendered(text_font.variant(font.style), character, font.style);
    }
}
