/*
 * Turns two lists, the glyphs drawn in each font and the files behind the faces, into lines of
 * text and back, and carries them between the stored lists and the font code. Storing takes what
 * the font code reports, cuts it to a limit and formats it; the next start parses the text and
 * passes on the entries that hold up. In both formats the field that may contain spaces comes
 * last, after numbers and hexadecimal words that cannot.
 */
#include "gui/app/glyphs_ahead.h"

#include "base/ascii.h"
#include "base/bytes.h"
#include "base/format.h"
#include "gui/app/ahead_list.h"

namespace {

constexpr std::string_view list_file = ahead_glyph_sizes;
constexpr std::string_view font_list_file = ahead_font_files;
constexpr size_t largest_list = 64 << 10;
constexpr size_t most_fonts = 64;
/// Beyond any font height that the program uses.
constexpr int largest_height = 1000;
constexpr int most_styles = FSF_BOLD | FSF_ITALIC;

// The number comes from a stored text and is cast to `FontStyle` afterwards, so the mask also
// refuses a value within the range that has a bit other than bold or italic set.
bool is_face_style(int style) {
    return style >= 0 && style <= most_styles && (style & ~(FSF_BOLD | FSF_ITALIC)) == 0;
}

} // namespace

std::string glyphs_ahead_format(std::span<const DrawnGlyphs> glyphs) {
    std::string text;
    for (const DrawnGlyphs& font : glyphs)
        text += format_text("%d %d %s %s\n", font.height, font.style, to_hex(bytes_of(font.characters)).c_str(),
                            font.family.c_str());
    return text;
}

std::vector<DrawnGlyphs> glyphs_ahead_parse(std::string_view text) {
    return ahead_parse_lines<DrawnGlyphs>(text, most_fonts, [](std::string_view line) -> std::optional<DrawnGlyphs> {
        // The call takes three words off the front of `line`, and what remains is the family. "15
        // 0 4142 DejaVu Sans" gives height 15, style 0, the characters "AB" and the family "DejaVu
        // Sans"; a line with nothing after the third word is refused.
        const auto words = ahead_take_words<3>(line);
        if (!words || line.empty())
            return std::nullopt;
        const auto height = parse_integer<int>((*words)[0]);
        const auto style = parse_integer<int>((*words)[1]);
        const std::optional<Bytes> characters = from_hex((*words)[2]);
        if (!height || *height <= 0 || *height > largest_height || !style || !is_face_style(*style) || !characters)
            return std::nullopt;
        return DrawnGlyphs{.family = std::string(line),
                           .height = *height,
                           .style = static_cast<FontStyle>(*style),
                           .characters = std::string(text_of(*characters))};
    });
}

std::string glyphs_ahead_format_fonts(std::span<const FontFile> files) {
    std::string text;
    for (const FontFile& file : files) {
        // A path with a newline in it would be read back as two broken lines, so such a file is
        // not listed.
        if (file.path.find('\n') == std::string::npos)
            text += format_text("%d %d %s %s\n", file.style, file.index, to_hex(bytes_of(file.family)).c_str(),
                                file.path.c_str());
    }
    return text;
}

std::vector<FontFile> glyphs_ahead_parse_fonts(std::string_view text) {
    return ahead_parse_lines<FontFile>(text, most_fonts, [](std::string_view line) -> std::optional<FontFile> {
        const auto words = ahead_take_words<3>(line);
        if (!words || !line.starts_with('/'))
            return std::nullopt;
        const auto style = parse_integer<int>((*words)[0]);
        const auto index = parse_integer<int>((*words)[1]);
        const std::optional<Bytes> family = from_hex((*words)[2]);
        if (!style || !is_face_style(*style) || !index || *index < 0 || !family || family->empty())
            return std::nullopt;
        return FontFile{.family = std::string(text_of(*family)),
                        .style = static_cast<FontStyle>(*style),
                        .path = std::string(line),
                        .index = *index};
    });
}

void glyphs_ahead_read_fonts() {
    ReadFonts(glyphs_ahead_parse_fonts(ahead_read_list(font_list_file, largest_list)));
}

void glyphs_ahead_render() {
    RenderGlyphsAhead(glyphs_ahead_parse(ahead_read_list(list_file, largest_list)));
}

void glyphs_ahead_store() {
    const std::vector<DrawnGlyphs> drawn = FontsDrawnGlyphs();
    // Both lists are cut to the limit that parsing is given. `first` must not ask for more than
    // there is, hence the `min`.
    ahead_store_list(list_file, glyphs_ahead_format(std::span(drawn).first(std::min(drawn.size(), most_fonts))));
    const std::vector<FontFile> files = FontsChosenFiles();
    ahead_store_list(font_list_file,
                     glyphs_ahead_format_fonts(std::span(files).first(std::min(files.size(), most_fonts))));
}
