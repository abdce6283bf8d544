/*
 * Turns text with bold and link marks into lines of placed runs. The constructor does all the
 * work: `parse` strips the marks and notes a style for each byte, `line_end` finds where a line
 * breaks, and `add_line` cuts it into runs of one style with their boxes. Drawing and link lookup
 * then only read those boxes, which are relative to the text's top left corner.
 */
#include "gui/widgets/list_panel/marked_text.h"

#include "core/text_encoding.h"
#include "gui/draw/text.h"
#include "gui/widgets/list_panel/entry.h"

#include <algorithm>

namespace {

constexpr char escape = '\033';

} // namespace

MarkedText::MarkedText(std::string_view marked, const TextFont& font, Format format) : m_font(font), m_format(format) {
    parse(marked);
    for (size_t start = 0; start < m_text.size() && static_cast<int>(m_lines.size()) < format.most_lines;) {
        const size_t end = line_end(start);
        add_line(start, end);
        // Skips the newline and the spaces at a break, so that no following line starts with them.
        // When nothing else is left the result is `npos`, which ends the loop.
        start = m_text.find_first_not_of(' ', m_text[end] == '\n' ? end + 1 : end);
    }
}

// Keeps `m_text` and `m_styles` equally long, one style per byte, which the measuring and the run
// splitting rely on.
void MarkedText::parse(std::string_view marked) {
    Style style;
    int bold_runs = 0;
    for (size_t at = 0; at < marked.size(); ++at) {
        const char byte = marked[at];
        if (byte == note_link_start || byte == note_link_end) {
            style.link = byte == note_link_start;
        } else if (byte != escape) {
            m_text += byte;
            // An escape takes the byte after it along, whatever it is; one at the very end is
            // dropped.
            m_styles.push_back({style.bold || m_format.all_bold, style.link});
        } else if (++at < marked.size() && marked[at] == 'b') {
            // Runs past the limit stay plain: with a limit of 1, a second bold run is shown as
            // normal text. A bold mark inside a bold run isn't counted.
            style.bold = style.bold || ++bold_runs <= m_format.most_bold_runs;
        } else if (at < marked.size() && marked[at] == 'n') {
            style.bold = false;
        }
    }
}

/// Of bytes that share one style.
int MarkedText::width_of(size_t start, size_t end) const {
    return draw_text_width(measuring_port(m_font, m_styles[start].bold ? FSF_BOLD : FS_NORMAL),
                           std::string_view(m_text).substr(start, end - start));
}

size_t MarkedText::line_end(size_t start) const {
    int room = std::max(m_format.width, m_font.height());
    size_t end = start;
    while (end < m_text.size() && m_text[end] != '\n') {
        const size_t next = end + txt_next_unit(std::string_view(m_text).substr(end)).size;
        room -= width_of(end, next);
        // The first unit of a line is accepted even if it is too wide; otherwise the line would be
        // empty and the constructor's loop would not advance.
        if (room < 0 && end > start) {
            // The search includes `end` itself. With units 10 wide and room for 40, "ab cd"
            // overflows at the "d" and breaks at the space, giving "ab" and "cd". A word with no
            // space before it is cut where the room ends.
            const size_t space = m_text.rfind(' ', end);
            return space != std::string::npos && space > start ? space : end;
        }
        end = next;
    }
    return end;
}

void MarkedText::add_line(size_t start, size_t end) {
    Line line;
    Point at{0, height()};
    while (start < end) {
        size_t run_end = start;
        while (run_end < end && m_styles[run_end] == m_styles[start])
            ++run_end;
        const Rect box = Rect::at(at, {width_of(start, run_end), m_font.height()});
        line.push_back({m_text.substr(start, run_end - start), m_styles[start], box});
        at.x = box.right();
        start = run_end;
    }
    // `at.x` is now the width of the whole line, so a line of 60 in a width of 100 moves right by
    // 20.
    for (Run& run : line)
        run.box.x += m_format.centred ? (m_format.width - at.x) / 2 : 0;
    m_lines.push_back(std::move(line));
}

int MarkedText::widest_line() const {
    int widest = 0;
    for (const Line& line : m_lines) {
        // Measured from the first run's left edge, so the shift of centred lines doesn't count.
        // Blank lines have no runs to measure.
        if (!line.empty())
            widest = std::max(widest, line.back().box.right() - line.front().box.x);
    }
    return widest;
}

void MarkedText::draw(RastPort& port, Point top_left, Slot slot) const {
    for (const Line& line : m_lines) {
        for (const Run& run : line) {
            const FontScope styled(port, m_font, run.style.bold ? FSF_BOLD : FS_NORMAL);
            // Boxes start at the top of the line while text is drawn from its baseline, hence the
            // offset.
            draw_text(port, top_left + run.box.origin() + Point{0, m_font.baseline()}, run.text,
                      run.style.link ? Slot::link : slot);
        }
    }
}

bool MarkedText::is_link_at(Point point) const {
    return std::ranges::any_of(m_lines, [point](const Line& line) {
        return std::ranges::any_of(line, [point](const Run& run) { return run.style.link && run.box.contains(point); });
    });
}
