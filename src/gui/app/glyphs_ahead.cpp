#include "gui/app/glyphs_ahead.h"

#include "base/ascii.h"
#include "base/bytes.h"
#include "base/format.h"
#include "platform/system/files.h"

namespace {

constexpr std::string_view list_file = "glyph_sizes.txt";
constexpr std::string_view font_list_file = "font_files.txt";
constexpr size_t largest_list = 64 << 10;
constexpr size_t most_fonts = 64;
/// Beyond any font height that the program uses.
constexpr int largest_height = 1000;
constexpr int most_styles = FSF_BOLD | FSF_ITALIC;

std::string stored;
std::string stored_fonts;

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
    std::vector<DrawnGlyphs> glyphs;
    while (!text.empty() && glyphs.size() < most_fonts) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string_view fields[3];
        bool complete = true;
        for (std::string_view& field : fields) {
            const size_t gap = line.find(' ');
            complete &= gap != std::string_view::npos && gap > 0;
            if (!complete)
                break;
            field = line.substr(0, gap);
            line.remove_prefix(gap + 1);
        }
        if (!complete || line.empty())
            continue;
        const auto height = parse_integer<int>(fields[0]);
        const auto style = parse_integer<int>(fields[1]);
        const std::optional<Bytes> characters = from_hex(fields[2]);
        if (height && *height > 0 && *height <= largest_height && style && is_face_style(*style) && characters)
            glyphs.push_back({.family = std::string(line),
                              .height = *height,
                              .style = static_cast<FontStyle>(*style),
                              .characters = std::string(text_of(*characters))});
    }
    return glyphs;
}

std::string glyphs_ahead_format_fonts(std::span<const FontFile> files) {
    std::string text;
    for (const FontFile& file : files) {
        if (file.path.find('\n') == std::string::npos)
            text += format_text("%d %d %s %s\n", file.style, file.index, to_hex(bytes_of(file.family)).c_str(),
                                file.path.c_str());
    }
    return text;
}

std::vector<FontFile> glyphs_ahead_parse_fonts(std::string_view text) {
    std::vector<FontFile> files;
    while (!text.empty() && files.size() < most_fonts) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string_view fields[3];
        bool complete = true;
        for (std::string_view& field : fields) {
            const size_t gap = line.find(' ');
            complete &= gap != std::string_view::npos && gap > 0;
            if (!complete)
                break;
            field = line.substr(0, gap);
            line.remove_prefix(gap + 1);
        }
        if (!complete || !line.starts_with('/'))
            continue;
        const auto style = parse_integer<int>(fields[0]);
        const auto index = parse_integer<int>(fields[1]);
        const std::optional<Bytes> family = from_hex(fields[2]);
        if (style && is_face_style(*style) && index && *index >= 0 && family && !family->empty())
            files.push_back({.family = std::string(text_of(*family)),
                             .style = static_cast<FontStyle>(*style),
                             .path = std::string(line),
                             .index = *index});
    }
    return files;
}

void glyphs_ahead_read_fonts() {
    const std::optional<Bytes> file = read_file(font_list_file, largest_list);
    stored_fonts = file ? std::string(text_of(*file)) : std::string();
    ReadFonts(glyphs_ahead_parse_fonts(stored_fonts));
}

void glyphs_ahead_render() {
    const std::optional<Bytes> file = read_file(list_file, largest_list);
    stored = file ? std::string(text_of(*file)) : std::string();
    RenderGlyphsAhead(glyphs_ahead_parse(stored));
}

void glyphs_ahead_store() {
    const std::vector<DrawnGlyphs> drawn = FontsDrawnGlyphs();
    std::string text = glyphs_ahead_format(std::span(drawn).first(std::min(drawn.size(), most_fonts)));
    if (text != stored && write_file_atomically(list_file, bytes_of(text)))
        stored = std::move(text);
    const std::vector<FontFile> files = FontsChosenFiles();
    std::string fonts = glyphs_ahead_format_fonts(std::span(files).first(std::min(files.size(), most_fonts)));
    if (fonts != stored_fonts && write_file_atomically(font_list_file, bytes_of(fonts)))
        stored_fonts = std::move(fonts);
}
