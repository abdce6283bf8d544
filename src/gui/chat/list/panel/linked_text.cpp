/*
 * Breaks a text into lines once, in the constructor, and then draws it and finds links by those
 * lines. Lines and links are kept as offsets into the object's own text, so they stay right when
 * the object is moved. The port has to have the same font for drawing and for hit-testing as it
 * had when the lines were broken.
 */
#include "gui/chat/list/panel/linked_text.h"

#include "gui/chat/list/paint/text_line.h"

LinkedText::LinkedText(const RastPort& port, std::string text, std::vector<TextRange> links, int width,
                       size_t most_lines)
    : m_text(std::move(text)), m_links(std::move(links)) {
    // A width below one font height leaves no lines, so nothing is drawn and no link is found.
    if (width < port.text_height())
        return;
    for (const std::string_view line : wrap_lines(port, m_text, width, most_lines)) {
        // The lines are views into m_text, so the distance of the pointers is the offset.
        const auto start = static_cast<size_t>(line.data() - m_text.data());
        m_lines.push_back({start, start + line.size()});
    }
}

// With a link from 5 to 9 in a line that ends at 20, the runs are 0 to 5, 5 to 9 and 9 to 20. The
// links have to be sorted by their start, because the search stops at the first one beyond the
// offset. A link that goes on in the next line is cut at the line's end.
LinkedText::Run LinkedText::run_at(size_t offset, size_t line_end) const {
    for (const TextRange& link : m_links) {
        if (link.contains(offset))
            return {std::min(link.end, line_end), &link};
        if (link.start > offset)
            return {std::min(link.start, line_end), nullptr};
    }
    return {line_end, nullptr};
}

void LinkedText::draw(RastPort& port, Point top_left, Ink plain) const {
    int baseline = top_left.y + port.text_baseline();
    for (const TextRange& line : m_lines) {
        int x = top_left.x;
        for (size_t offset = line.start; offset < line.end;) {
            const Run run = run_at(offset, line.end);
            x = draw_text(port, {x, baseline}, TextRange{offset, run.end}.of(m_text), run.link ? Slot::link : plain);
            offset = run.end;
        }
        baseline += port.text_height();
    }
}

std::optional<std::string_view> LinkedText::link_at(const RastPort& port, Point point) const {
    if (point.x < 0 || point.y < 0 || point.y >= line_count() * port.text_height())
        return std::nullopt;
    const TextRange line = m_lines[point.y / port.text_height()];
    const size_t offset = line.start + draw_text_fit(port, line.of(m_text), point.x);
    // A point to the right of the text gives the line's end as offset, which belongs to no link.
    const TextRange* link = line.contains(offset) ? run_at(offset, line.end).link : nullptr;
    // Returns the whole link, even if it is broken over two lines. The view is good for as long as
    // this object keeps its text.
    return link ? std::optional(link->of(m_text)) : std::nullopt;
}
