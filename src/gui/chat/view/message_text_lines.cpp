// Measuring a styled text, breaking it into lines, and finding places in them.

#include "core/text_encoding.h"
#include "gui/chat/view/message_text.h"
#include "texts/chat_view.h"

namespace {

// Keeps the room for letters positive when a block's margins use up the whole width.
constexpr int narrowest_line = 8;

RastPort port_for(const ViewMetrics& metrics, Flags<RunStyle> style) {
    RastPort port;
    set_text_style(port, metrics, style);
    return port;
}

// Code comes before a quote, so a run with both styles belongs to a code block.
LineBlock block_of(const StyleRun& run) {
    if (run.style.has(RunStyle::code_block))
        return LineBlock::code;
    return run.style.has(RunStyle::quote) ? LineBlock::quote : LineBlock::plain;
}

// Taken from the room for a line's letters before breaking, and added to the line's width
// afterwards.
int block_margins(const ViewMetrics& metrics, LineBlock block) {
    if (block == LineBlock::plain)
        return 0;
    return metrics.block_indent + (block == LineBlock::code ? metrics.pre_reserve : metrics.quote_reserve);
}

// Added both before and after a block. `collect_blocks` puts the top pad inside the box, and the
// bottom pad remains as the gap between the box and its neighbour.
int space_after(const ViewMetrics& metrics, LineBlock block) {
    return block == LineBlock::plain ? 0 : metrics.block_pad_top + metrics.block_pad_bottom;
}

int header_height(const ViewMetrics& metrics, LineBlock block) {
    return block == LineBlock::code ? metrics.pre_header_h : 0;
}

int code_header_width(const ViewMetrics& metrics) {
    return 2 * metrics.block_indent + metrics.icon_size(Icon::copy_block).width
           + draw_text_width(port_for(metrics, RunStyle::code), cat_text(Text::code_block_label));
}

} // namespace

// Covers the styles that change the font or its soft style. The others, such as a strike or a
// spoiler, have no effect on measuring.
void set_text_style(RastPort& port, const ViewMetrics& metrics, Flags<RunStyle> style) {
    SetFont(port, style.has(RunStyle::code) ? draw_mono_font(metrics.font_h) : *metrics.font);
    SetSoftStyle(port, (style.has(RunStyle::bold) ? FSF_BOLD : FS_NORMAL)
                           | (style.has(RunStyle::italic) ? FSF_ITALIC : FS_NORMAL)
                           | (style.has(RunStyle::underline) ? FSF_UNDERLINED : FS_NORMAL));
}

// Two binary searches, which rely on runs that are sorted and do not overlap. A run that merely
// touches an end of a non-empty range is left out.
std::span<const StyleRun> MessageText::runs_in(ByteRange bytes) const {
    const auto first = std::partition_point(m_runs.begin(), m_runs.end(),
                                            [&](const StyleRun& run) { return run.bytes.end <= bytes.start; });
    return {first, std::partition_point(first, m_runs.end(),
                                        [&](const StyleRun& run) { return run.bytes.start < bytes.end; })};
}

// Each run is measured in its own font, so a line of mixed styles cannot be measured in one go.
int MessageText::run_width(const ViewMetrics& metrics, ByteRange bytes) const {
    int width = 0;
    for (const StyleRun& run : runs_in(bytes))
        width += draw_text_width(port_for(metrics, run.style), slice(run.bytes.intersected(bytes)));
    return width;
}

// Fills the width run by run and returns the first byte that no longer fits, or the end of `bytes`
// when all of it does.
size_t MessageText::run_fit(const ViewMetrics& metrics, ByteRange bytes, int width) const {
    for (const StyleRun& run : runs_in(bytes)) {
        const ByteRange part = run.bytes.intersected(bytes);
        const RastPort port = port_for(metrics, run.style);
        // No more can fit, and looking at all the rest for every line would make a long text slow.
        const std::string_view candidate = cut_text(slice(part), emoji_escape_size * (std::max(width, 0) + 1));
        const std::string_view fitting = draw_text_prefix(port, candidate, width);
        if (part.start + fitting.size() < part.end)
            return part.start + fitting.size();
        width -= draw_text_width(port, fitting);
    }
    return bytes.end;
}

/// Up to the next line feed, or to where the kind of block changes.
ByteRange MessageText::next_segment(size_t start, LineBlock& block) const {
    const size_t paragraph_end = std::min(m_text.find('\n', start), m_text.size());
    // `start` has to lie inside the text: only then is there a run to take the front of.
    block = block_of(runs_in({start, start + 1}).front());
    for (const StyleRun& run : runs_in({start, paragraph_end})) {
        if (block_of(run) != block)
            return {start, run.bytes.start};
    }
    return {start, paragraph_end};
}

// Cuts the text into segments of one block kind and breaks each into lines. It leaves the text and
// the runs alone, so it can be called again for another width, and it has to be called before the
// lines, blocks or sizes are used.
void MessageText::break_lines(const ViewMetrics& metrics, LineRules rules) {
    m_lines.clear();
    m_height = 0;
    LineBlock previous = LineBlock::plain;
    for (size_t start = 0; start < m_text.size() && m_lines.size() < rules.most_lines;) {
        LineBlock block = LineBlock::plain;
        const ByteRange segment = next_segment(start, block);
        // When a quote is followed directly by code, both get their space. The header of a code
        // block is added above its first line.
        if (block != previous)
            m_height += space_after(metrics, previous) + space_after(metrics, block) + header_height(metrics, block);
        break_segment(metrics, rules, segment, block);
        previous = block;
        // The line feed between two segments is skipped, whereas a change of block within a
        // paragraph skips nothing. An empty paragraph still gets a line, but a line feed at the
        // very end of the text adds none.
        start = segment.end + (m_text[segment.end] == '\n' ? 1 : 0);
    }
    m_height += space_after(metrics, previous);

    m_width = 0;
    for (const LayoutLine& line : m_lines)
        m_width = std::max(m_width, line.width);
    collect_blocks(metrics);
}

void MessageText::break_segment(const ViewMetrics& metrics, LineRules rules, ByteRange segment, LineBlock block) {
    const int margins = block_margins(metrics, block);
    do {
        ByteRange line{segment.start, run_fit(metrics, segment, std::max(rules.width - margins, narrowest_line))};
        // Even when nothing fits, one character is taken, or the loop would never end.
        if (line.empty() && !segment.empty())
            line.end += txt_next_unit(slice(segment)).size;
        segment.start = line.end;
        if (!segment.empty()) {
            // Looks one byte past the line, so that a word that just fits is kept when a space
            // follows it.
            const size_t space = slice({line.start, line.end + 1}).rfind(' ');
            // With room for 10 bytes, "abc defghijklmn" has its space at 3, before the limit of 6,
            // and breaks as "abc defghi" and "jklmn". With long words kept, it breaks at the space
            // instead. A space at the very start never counts then, as it would leave an empty
            // line.
            const size_t earliest = rules.keep_long_words ? 1 : (line.end - line.start) * 2 / 3;
            if (space != std::string_view::npos && space >= earliest) {
                line.end = line.start + space;
                segment.start = line.end + 1;
            }
        }
        m_lines.push_back({line, m_height, run_width(metrics, line) + margins, block});
        m_height += metrics.font_h;
    } while (!segment.empty() && m_lines.size() < rules.most_lines);
}

void MessageText::collect_blocks(const ViewMetrics& metrics) {
    m_blocks.clear();
    LineBlock previous = LineBlock::plain;
    for (const LayoutLine& line : m_lines) {
        // Neighbouring lines of the same kind share a box, even when they come from different
        // paragraphs.
        const bool starts_block = std::exchange(previous, line.block) != line.block;
        if (line.block == LineBlock::plain)
            continue;
        if (starts_block) {
            m_blocks.push_back({.kind = line.block,
                                .bytes = line.bytes,
                                .top = line.y - metrics.block_pad_top - header_height(metrics, line.block),
                                .width = line.block == LineBlock::code ? code_header_width(metrics) : 0});
        }
        TextBlock& block = m_blocks.back();
        block.bytes.end = line.bytes.end;
        block.bottom = line.y + metrics.font_h + metrics.block_pad_top;
        block.width = std::max(block.width, line.width);
        // A code block's header can be wider than its lines and then widens the whole text, which
        // is why this runs after the widest line was found.
        m_width = std::max(m_width, block.width);
    }
}

// Finds the first line whose bottom is below `y`. If that line also starts below it, the place is
// in the space around a block or above the text, and the result is null.
const LayoutLine* MessageText::line_at(const ViewMetrics& metrics, int y) const {
    const auto line = std::partition_point(m_lines.begin(), m_lines.end(),
                                           [&](const LayoutLine& above) { return above.y + metrics.font_h <= y; });
    return line != m_lines.end() && line->y <= y ? &*line : nullptr;
}

// The byte that no longer fits into `x` is the one under the point. When the whole line fits, the
// point is to the right of it. `x` does not include the indent of a block.
const StyleRun* MessageText::run_at(const ViewMetrics& metrics, const LayoutLine& line, int x) const {
    const size_t offset = run_fit(metrics, line.bytes, x);
    return x >= 0 && offset < line.bytes.end ? &runs_in({offset, offset + 1}).front() : nullptr;
}

// Unlike `line_at`, this has an answer for every point: a gap counts as the line below it, and
// anything under the last line as the end of that line.
size_t MessageText::char_index_at(const ViewMetrics& metrics, Point point) const {
    const auto line = std::partition_point(
        m_lines.begin(), m_lines.end(), [&](const LayoutLine& above) { return above.y + metrics.font_h <= point.y; });
    if (line == m_lines.end())
        return m_lines.empty() ? 0 : m_lines.back().bytes.end;

    const int x = point.x - line_indent(metrics, *line);
    const size_t before = run_fit(metrics, line->bytes, x);
    if (x <= 0 || before == line->bytes.end)
        return before;
    const size_t after = before + txt_next_unit(slice({before, line->bytes.end})).size;
    const int middle = run_width(metrics, {line->bytes.start, before}) + run_width(metrics, {before, after}) / 2;
    // If 20 pixels lie before a character that is 8 wide, the middle is 24: x = 24 gives the gap
    // before it, and 25 the one after it.
    return x > middle ? after : before;
}

MessageText wrapped_text(const ViewMetrics& metrics, std::string_view text, Flags<RunStyle> style, LineRules rules) {
    MessageText wrapped(text, style);
    wrapped.break_lines(metrics, rules);
    // Nothing but spaces and line feeds after the last line means that nothing visible was lost.
    if (wrapped.lines().empty() || text.find_first_not_of(" \n", wrapped.lines().back().bytes.end) == text.npos)
        return wrapped;
    // Cut short by the count of lines: the last one ends in the ellipsis, as a cut text does everywhere else.
    constexpr std::string_view ellipsis = "...";
    const size_t last = wrapped.lines().back().bytes.start;
    const RastPort port = port_for(metrics, style);
    const int room = std::max(rules.width, narrowest_line) - draw_text_width(port, ellipsis);
    const std::string_view rest = text.substr(last);
    std::string shortened(text.substr(0, last));
    // The last line is filled again from its start, up to its line feed, with room left for the
    // ellipsis. The new text is then broken by the same rules.
    shortened.append(draw_text_cut_prefix(port, rest.substr(0, rest.find('\n')), room)).append(ellipsis);
    MessageText cut(shortened, style);
    cut.break_lines(metrics, rules);
    return cut;
}
