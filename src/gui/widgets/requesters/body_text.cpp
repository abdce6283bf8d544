/*
 * Keeps a text free of its marks, with bold and link as ranges beside it, and wraps, measures,
 * hit-tests and draws it through them. Positions are byte offsets into `m_text`. Measuring and
 * drawing both go through runs(), which splits a range where the style changes, so a break found
 * while measuring agrees with what is drawn. wrap() has to come before draw(), is_on_link() and
 * line_count(), which read the lines it leaves, and the first two expect the font it measured
 * with.
 */
#include "gui/widgets/requesters/body_text.h"

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/draw/scale.h"
#include "gui/draw/text.h"

#include <algorithm>

namespace {

constexpr size_t longest_text = 1023;
constexpr size_t most_bold_runs = 8;
constexpr char escape = 0x1B;
constexpr char link_mark = 0x02;
constexpr int line_gap = 3;

} // namespace

BodyText::BodyText(std::string_view plain, EditRange link) : m_text(cut_text(plain, longest_text)), m_link(link) {}

BodyText BodyText::from_marked(std::string_view marked, Links links) {
    // The cut comes before the marks are read, so they count towards the 1023 bytes.
    marked = cut_text(marked, longest_text);
    BodyText body;
    std::vector<size_t> link_marks;
    std::optional<size_t> bold_start;
    const auto end_bold_run = [&] {
        // An empty run, or one after the eighth, loses its bold style but keeps its text.
        if (bold_start && *bold_start < body.m_text.size() && body.m_bold_runs.size() < most_bold_runs)
            body.m_bold_runs.push_back({*bold_start, body.m_text.size()});
        bold_start.reset();
    };
    for (size_t at = 0; at < marked.size(); ++at) {
        // An escape swallows the byte after it, so an unknown command leaves no trace in the text.
        // A second "b" within an open run does not move its start.
        if (marked[at] == escape && at + 1 < marked.size()) {
            const char command = marked[++at];
            if (command == 'b' && !bold_start)
                bold_start = body.m_text.size();
            else if (command == 'n')
                end_bold_run();
        } else if (marked[at] == link_mark) {
            // Marks are noted as positions in the stripped text: "a", mark, "bc", mark gives 1 and
            // 3, a link over "bc".
            link_marks.push_back(body.m_text.size());
        } else {
            body.m_text += marked[at];
        }
    }
    // Closes a run that the text leaves open.
    end_bold_run();
    // The marks are gone from the text even without a link, and those after the second have no
    // effect.
    if (links == Links::yes && link_marks.size() >= 2)
        body.m_link = {link_marks[0], link_marks[1]};
    return body;
}

int BodyText::line_pitch(const TextFont& font) {
    return font.height() + FontScale{font.height()}(line_gap);
}

std::vector<EditRange> BodyText::paragraphs() const {
    std::vector<EditRange> ranges;
    size_t start = 0;
    for (const std::string_view paragraph : split(m_text, '\n')) {
        ranges.push_back({start, start + paragraph.size()});
        // Steps over the line break: "ab\ncd" gives 0 to 2 and 3 to 5.
        start = ranges.back().to + 1;
    }
    return ranges;
}

// Extends the last run as long as neither style nor link changes: "abcd" with bold from 1 to 3
// gives the runs 0 to 1, 1 to 3 and 3 to 4.
std::vector<BodyText::Run> BodyText::runs(EditRange range) const {
    std::vector<Run> found;
    for (size_t at = range.from; at < range.to; ++at) {
        const bool is_bold =
            std::any_of(m_bold_runs.begin(), m_bold_runs.end(), [at](EditRange bold) { return bold.contains(at); });
        const Run run{{at, at + 1}, is_bold ? FSF_BOLD : FS_NORMAL, m_link.contains(at)};
        if (!found.empty() && found.back().style == run.style && found.back().is_link == run.is_link)
            ++found.back().range.to;
        else
            found.push_back(run);
    }
    return found;
}

int BodyText::width(const TextFont& font, EditRange range) const {
    int total = 0;
    for (const Run& run : runs(range))
        total += draw_text_width(measuring_port(font, run.style), text(run.range));
    return total;
}

int BodyText::natural_width(const TextFont& font) const {
    int widest = 0;
    for (const EditRange paragraph : paragraphs())
        widest = std::max(widest, width(font, paragraph));
    return widest;
}

// Gives the offset of the first byte that no longer fits, or the range's end. `width` shrinks by
// each run that fits whole, so the next is measured against what is left.
size_t BodyText::fitting_end(const TextFont& font, EditRange range, int width) const {
    for (const Run& run : runs(range)) {
        const RastPort port = measuring_port(font, run.style);
        const size_t fitting = draw_text_fit(port, text(run.range), width);
        if (fitting < run.range.size())
            return run.range.from + fitting;
        width -= draw_text_width(port, text(run.range));
    }
    return range.to;
}

/// At a space if there is one; in a word as long as an address, after a dot, slash or dash in the line's second half,
/// so that a host's name is not torn within its parts; and after at least one character.
size_t BodyText::line_end(const TextFont& font, EditRange rest, int width) const {
    const size_t end = fitting_end(font, rest, width);
    if (end == rest.to)
        return end;
    // The search includes `end` itself, so a word that just fits stays whole: "hello world" with
    // room for 5 bytes breaks at 5. A space at the very start is refused, as the line would be
    // empty.
    const size_t space = m_text.rfind(' ', end);
    if (space != std::string::npos && space > rest.from)
        return space;
    if (end > rest.from + 1) {
        // Looks from `end - 1`, since the mark stays on this line and has to fit. With 20 bytes
        // fitting, a mark at 9 is taken (2 * 10 >= 20) and one at 8 is not.
        const size_t mark = m_text.find_last_of("./-", end - 1);
        if (mark != std::string::npos && mark > rest.from && 2 * (mark + 1 - rest.from) >= end - rest.from)
            return mark + 1;
    }
    // Even a width too small for one character moves on by one, or wrap() would never finish.
    return std::max(end, rest.from + txt_next_unit(text(rest)).size);
}

void BodyText::wrap(const TextFont& font, int width, size_t most_lines) {
    m_lines.clear();
    if (empty())
        return;
    for (EditRange rest : paragraphs()) {
        // Runs at least once, so an empty paragraph still takes up a line.
        do {
            const size_t end = line_end(font, rest, width);
            m_lines.push_back({rest.from, end});
            // Spaces at the break are not carried to the next line. The minimum also catches
            // `npos` and keeps the search within the paragraph.
            rest.from = std::min(m_text.find_first_not_of(' ', end), rest.to);
        } while (!rest.empty());
    }
    m_lines.resize(std::min(m_lines.size(), most_lines));
}

bool BodyText::is_on_link(const TextFont& font, Point point) const {
    const int index = point.y / line_pitch(font);
    if (point.x < 0 || point.y < 0 || index >= line_count())
        return false;
    // To the right of the text this is the line's end, which the line does not contain, so the
    // empty space beside a link does not count.
    const size_t position = fitting_end(font, m_lines[index], point.x);
    return m_lines[index].contains(position) && m_link.contains(position);
}

void BodyText::draw(RastPort& port, Point at, Ink ink, bool underline_link) const {
    for (const EditRange line : m_lines) {
        int x = at.x;
        for (const Run& run : runs(line)) {
            const FontScope style(port, run.style | (run.is_link && underline_link ? FSF_UNDERLINED : FS_NORMAL));
            x = draw_text(port, {x, at.y + port.text_baseline()}, text(run.range), run.is_link ? Slot::link : ink);
        }
        at.y += line_pitch(*port.font);
    }
}
