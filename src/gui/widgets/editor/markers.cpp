/*
 * Replaces typed marker pairs in a buffer by the style they stand for. Each marker in the table
 * gets its own pass over the text: find an opening one, find its closing one, style what lies
 * between and erase both. The passes share nothing but the buffer, so code styled by the first two
 * shields its contents from the later ones.
 */
#include "gui/widgets/editor/markers.h"

#include "base/ascii.h"
#include "gui/widgets/editor/rich_buffer.h"

namespace {

struct Marker {
    std::string_view text;
    EditStyle style;

    /// A block may span lines and may start inside a word.
    bool is_block() const { return style == EditStyle::pre; }
};

/// Code comes first, since markers inside it stay text.
constexpr Marker markers[] = {
    {"```", EditStyle::pre},   {"`", EditStyle::monospace},      {"**", EditStyle::bold},
    {"__", EditStyle::italic}, {"~~", EditStyle::strikethrough}, {"||", EditStyle::spoiler},
};

bool is_word_byte(const RichBuffer& buffer, size_t position) {
    constexpr char first_accented_letter = 0xC0;
    const std::string_view text = buffer.text();
    return position < text.size() && (is_alnum(text[position]) || text[position] >= first_accented_letter);
}

bool is_code(const RichBuffer& buffer, size_t position) {
    return buffer.format_at(position).styles.has_any(code_styles);
}

bool opens_at(const RichBuffer& buffer, size_t position, const Marker& marker) {
    const bool starts_word = position == 0 || !is_word_byte(buffer, position - 1);
    return buffer.text().substr(position).starts_with(marker.text) && !is_code(buffer, position)
           && (marker.is_block() || starts_word);
}

/// What lies between an opening marker that ends at `from` and its closing one.
std::optional<EditRange> find_content(const RichBuffer& buffer, size_t from, const Marker& marker) {
    const std::string_view text = buffer.text();
    for (size_t to = from + 1; to + marker.text.size() <= text.size(); ++to) {
        // Reaching code ends the search, so a pair does not convert across it; an inline pair also
        // has to close on its own line.
        if (is_code(buffer, to) || (!marker.is_block() && text[to - 1] == '\n'))
            break;
        if (!text.substr(to).starts_with(marker.text))
            continue;
        if (marker.is_block())
            return EditRange{from, to};
        // Followed by a letter or digit, this marker closes nothing, but a later one still may.
        if (is_word_byte(buffer, to + marker.text.size()))
            continue;
        // A space just inside either marker gives up the pair, so 2 ** 3 ** 4 stays as typed.
        if (text[from] == ' ' || text[to - 1] == ' ')
            break;
        return EditRange{from, to};
    }
    return std::nullopt;
}

/// Returns the size of what is left between the markers.
size_t convert_pair(RichBuffer& buffer, EditRange content, const Marker& marker) {
    const EditRange pair{content.from - marker.text.size(), content.to + marker.text.size()};
    if (marker.is_block() && buffer.text(content).starts_with('\n'))
        ++content.from;
    if (marker.is_block() && buffer.text(content).ends_with('\n'))
        --content.to;
    buffer.add_style(content, marker.style);
    // The later marker goes first, so that the offsets of the earlier one still hold. For **bold**
    // the content is 2 to 6: bytes 6 to 8 go, then 0 to 2.
    buffer.erase({content.to, pair.to});
    buffer.erase({pair.from, content.from});
    return content.size();
}

void convert_all(RichBuffer& buffer, const Marker& marker) {
    for (size_t at = 0; at + 2 * marker.text.size() < buffer.size();) {
        const std::optional<EditRange> content =
            opens_at(buffer, at, marker) ? find_content(buffer, at + marker.text.size(), marker) : std::nullopt;
        // Skips the converted text, which now starts at `at`. The least step of 1 keeps the loop
        // moving when a block held nothing but a line break.
        at += content ? std::max<size_t>(convert_pair(buffer, *content, marker), 1) : 1;
    }
}

} // namespace

void apply_markers(RichBuffer& buffer) {
    for (const Marker& marker : markers)
        convert_all(buffer, marker);
    buffer.move_cursor(buffer.size());
}
