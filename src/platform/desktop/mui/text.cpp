/*
 * Measures and draws text of several lines, and a button with a centred label. New contents ask
 * for a new layout; ask_min_max reports the size needed and draw paints inside the inner box, so
 * both must use the same font measures.
 */
#include "platform/desktop/mui/text.h"

#include "base/ascii.h"

#include <algorithm>

namespace mui {

namespace {

int line_pitch(const TextFont& font) {
    // A quarter of the height separates the lines, rounded down: 13 pixels give 13 + 3 = 16.
    return font.height() + font.height() / 4;
}

} // namespace

void Text::dispatch(Request& request) {
    request.watched(MUIA_Text_Contents, m_contents, [this] { relayout(); });
    Area::dispatch(request);
}

std::vector<std::string_view> Text::lines() const {
    return split(m_contents, '\n');
}

void Text::ask_min_max(MinMax& size) {
    int widest = 0;
    for (const std::string_view line : lines()) {
        widest = std::max(widest, font().width(line));
        size.height.add_fixed(line_pitch(font()));
    }
    size.width.add_stretching(widest);
}

void Text::draw(DrawKind) {
    Area::draw(MADF_DRAWOBJECT);
    RastPort& port = rast_port();
    SetAColor(port, color_of(ColorRole::text));
    // Half the extra pitch goes above the first line: (16 - 13) / 2 = 1 pixel for a font of 13.
    int baseline = inner_box().y + (line_pitch(font()) - font().height()) / 2 + font().baseline();
    for (const std::string_view line : lines()) {
        Move(port, inner_box().x, baseline);
        DrawText(port, line);
        baseline += line_pitch(font());
    }
}

Button::Button() {
    set(MUIA_InputMode(InputMode::release_verify), MUIA_Frame(Frame::read_list), MUIA_CycleChain(true));
}

void Button::dispatch(Request& request) {
    // Equal text causes no relayout.
    request.watched(MUIA_Text_Contents, m_label, [this] { relayout(); });
    Area::dispatch(request);
}

/// As tall as the program's own buttons: two lines of the font and 12 pixels for a font of 13.
void Button::ask_min_max(MinMax& size) {
    // The 6 rounds to the nearest pixel: a font of 16 gives 32 + 198 / 13 = 47. The width leaves
    // two font heights on either side of the label.
    const int line = font().height();
    size.width.add_fixed(font().width(m_label) + 4 * line);
    size.height.add_fixed(2 * line + (12 * line + 6) / 13);
}

void Button::draw(DrawKind) {
    Area::draw(MADF_DRAWOBJECT);
    RastPort& port = rast_port();
    const Rect inner = inner_box();
    SetAColor(port, color_of(get(MUIA_Pressed) ? ColorRole::highlight : ColorRole::accent));
    Move(port, inner.x + (inner.width - font().width(m_label)) / 2,
         inner.y + (inner.height - font().height()) / 2 + font().baseline());
    DrawText(port, m_label);
}

} // namespace mui
