/*
 * Draws text that is cut to its room, breaks text into lines, and fills a TextLine from both ends.
 * Each piece put on a TextLine moves its left or right end inwards, so the order of the calls
 * decides who gets the room: what must not be cut goes first. The writing methods all draw through
 * ChatList_DrawTextClipped.
 */
#include "gui/chat/list/paint/text_line.h"

#include "base/latin1.h"

#include <algorithm>

namespace {

constexpr std::string_view ellipsis = "...";

Point icon_origin(const TextLine& line, Icon icon, int x) {
    return {x, line.middle() - icon_height(icon, line.height()) / 2};
}

} // namespace

int ChatList_DrawTextClipped(RastPort& port, Point at, std::string_view text, int width, Ink ink) {
    // The width can be negative, as when a line's ends have passed each other.
    if (text.empty() || width <= 0)
        return 0;
    // Measured only as far as the room: a preview may run on for pages, and each glyph is loaded when first measured.
    if (draw_text_fit(port, text, width) == text.size())
        return draw_text(port, at, text, ink) - at.x;
    // With a width of 50 and dots of 9, the text is cut to fit 41. If not even the dots fit,
    // nothing is drawn.
    const int room = width - draw_text_width(port, ellipsis);
    if (room < 0)
        return 0;
    const std::string_view start = draw_text_cut_prefix(port, text, room);
    // The inner call returns the x at which the cut text ends, and the dots start there.
    return draw_text(port, {draw_text(port, at, start, ink), at.y}, ellipsis, ink) - at.x;
}

void draw_text_clipped_centered(RastPort& port, Rect area, std::string_view text, Ink ink) {
    // A text that is too wide takes the whole area, so it starts at the left edge and is cut at
    // the right.
    const int width = std::min(draw_text_width(port, text), area.width);
    ChatList_DrawTextClipped(port, {area.x + (area.width - width) / 2, centered_baseline(port, area)}, text, width,
                             ink);
}

int bold_text_width(const RastPort& port, std::string_view text) {
    // A port of its own does the measuring, so the style of the given port stays as it is.
    return draw_text_width(measuring_port(*port.font, FSF_BOLD), text);
}

std::vector<std::string_view> wrap_lines(const RastPort& port, std::string_view text, int width, size_t most_lines) {
    std::vector<std::string_view> lines;
    for (const std::string_view paragraph : split(text, '\n')) {
        const std::vector<std::string_view> wrapped = draw_text_wrap(port, paragraph, width);
        // A blank line between paragraphs is kept as an empty view. It still points into the text,
        // as LinkedText needs to compute offsets.
        if (wrapped.empty())
            lines.push_back(paragraph.substr(0, 0));
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    }
    // The cut comes before the empty lines are dropped, so fewer lines than allowed may be left:
    // "a", "" and "b" with a limit of 2 give just "a".
    lines.resize(std::min(lines.size(), most_lines));
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string in_capitals(std::string_view text) {
    std::string capitals(text);
    std::transform(capitals.begin(), capitals.end(), capitals.begin(), to_latin1_upper);
    return capitals;
}

void TextLine::write(std::string_view text, Ink ink) {
    left += ChatList_DrawTextClipped(port, {left, baseline()}, text, room(), ink);
}

void TextLine::write_bold(std::string_view text, Ink ink) {
    // The bold style has to be set before write measures the text, or the cut would be worked out
    // for the plain width.
    const FontScope bold(port, FSF_BOLD);
    write(text, ink);
}

void TextLine::put_icon(Icon icon, Ink ink) {
    icon_draw(port, icon, icon_origin(*this, icon, left), height(), ink);
    // The room is not tested here, so left may pass right; later writes then draw nothing.
    left += icon_width(icon, height());
}

void TextLine::write_at_right(std::string_view text, Ink ink, int gap) {
    const int width = std::min(draw_text_width(port, text), room());
    ChatList_DrawTextClipped(port, {right - width, baseline()}, text, width, ink);
    right -= width + gap;
}

void TextLine::put_icon_at_right(Icon icon, Ink ink, int gap) {
    const int width = icon_width(icon, height());
    // An icon that does not fit is left out, and then its gap is not taken from the line either.
    if (width > room())
        return;
    icon_draw(port, icon, icon_origin(*this, icon, right - width), height(), ink);
    right -= width + gap;
}
