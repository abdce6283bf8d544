/*
 * Keeps one tooltip in a single static record and shows it in an overlay window sized to its
 * wrapped text. Showing cuts the text, closes what was open, fills the record and only then opens
 * the window, because placing and painting read the text, pointer and scale from that record. The
 * text is painted once, right after the window is created. Hiding replaces the record with an
 * empty one, which lets go of the window and the pens.
 */
#include "gui/chat/common/meta_tooltip.h"

#include "base/ascii.h"
#include "base/text_cut.h"
#include "gui/draw/pens.h"
#include "gui/draw/scale.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "platform/desktop/raw_window.h"
#include "platform/desktop/screen.h"

#include <algorithm>

namespace {

constexpr size_t longest_text = 639;
constexpr size_t most_lines = 12;

// For a font of 13.
constexpr Size padding{6, 3};
constexpr int widest_box = 800;
constexpr int screen_margin = 10;
constexpr int pointer_gap = 20;
constexpr int pointer_tolerance = 10;

struct Tooltip {
    const mui::Area* owner = nullptr;
    std::string text;
    Point pointer;
    FontScale scale;
    ThemePens pens;
    std::unique_ptr<RawWindow> window;
};

Tooltip tooltip;

// The views returned point into `text`, which must outlive them. An empty paragraph stays as a
// blank line, and lines past the twelfth are dropped without a mark.
std::vector<std::string_view> wrap_paragraphs(const RastPort& port, std::string_view text, int width) {
    std::vector<std::string_view> lines;
    for (const std::string_view paragraph : split(text, '\n')) {
        const std::vector<std::string_view> wrapped = draw_text_wrap(port, paragraph, width);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
        if (wrapped.empty())
            lines.emplace_back();
    }
    lines.resize(std::min(lines.size(), most_lines));
    return lines;
}

// With unscaled distances, a box 200 wide on a screen 640 wide starts at x 80 for a pointer at
// 100, and at 430 for one at 600, which keeps the margin of 10 free.
Rect place_near(Point pointer, Size size, FontScale scale) {
    const int margin = scale(screen_margin);
    const int gap = scale(pointer_gap);
    const int last_left = screen().width() - margin - size.width;

    int x = pointer.x - std::min(size.width / 2, gap);
    if (x > last_left)
        x = std::max(pointer.x - size.width, last_left);
    x = std::max(x, std::min(margin, pointer.x));
    // On a screen 480 high, a box of 40 for a pointer at 450 would end at 510, past 470, so it
    // goes above the pointer, at 400.
    const bool fits_below = pointer.y + gap + size.height <= screen().height() - margin;
    const int y = fits_below ? pointer.y + gap : pointer.y - margin - size.height;
    // A box larger than the screen starts at 0, so that the beginning of its text shows.
    return Rect::at({std::max(0, std::min(x, screen().width() - size.width)),
                     std::max(0, std::min(y, screen().height() - size.height))},
                    size);
}

void open_window(const TextFont& font) {
    const FontScale scale = tooltip.scale;
    const Point inset{scale(padding.width), scale(padding.height)};
    const int text_room = std::min(scale(widest_box), screen().width() - 2 * scale(screen_margin)) - 2 * inset.x;
    const RastPort measure = measuring_port(font);
    const std::vector<std::string_view> lines = wrap_paragraphs(measure, tooltip.text, text_room);
    int text_width = 0;
    for (const std::string_view line : lines)
        text_width = std::max(text_width, draw_text_width(measure, line));
    const Size size{text_width + 2 * inset.x, static_cast<int>(lines.size()) * font.height() + 2 * inset.y};

    tooltip.window = std::make_unique<RawWindow>(
        WindowSpec{.kind = WindowKind::overlay, .box = place_near(tooltip.pointer, size, scale)});
    RastPort& port = tooltip.window->rast_port();
    SetFont(port, font);
    draw_fill_rect(port, Rect::at({}, size), Slot::tooltip_bg);
    draw_frame(port, Rect::at({}, size), Slot::tooltip_frame);
    Point at{inset.x, inset.y + font.baseline()};
    for (const std::string_view line : lines) {
        draw_text(port, at, line, Slot::tooltip_text);
        at.y += font.height();
    }
}

} // namespace

void meta_tooltip_show(const mui::Area& object, std::string_view text) {
    // Cut before the comparison, since the stored text is cut too: a longer text would otherwise
    // never match and reopen the window at each call.
    text = cut_text(text, longest_text);
    if (tooltip.owner == &object && tooltip.text == text)
        return;
    meta_tooltip_hide();
    if (text.empty() || !object.is_shown())
        return;
    tooltip.owner = &object;
    tooltip.text = text;
    tooltip.pointer = screen().pointer();
    tooltip.scale = {object.font().height()};
    draw_obtain_pens(tooltip.pens);
    open_window(object.font());
}

void meta_tooltip_hide() {
    tooltip = {};
}

void meta_tooltip_hide(const mui::Area& object) {
    if (tooltip.owner == &object)
        meta_tooltip_hide();
}

bool meta_tooltip_is_open() {
    return tooltip.window != nullptr;
}

bool meta_tooltip_pointer_left(Point pointer) {
    const Point moved = pointer - tooltip.pointer;
    // The distance is the sum of both axes: with a tolerance of 10, a move by 6 and 4 stays, one
    // by 6 and 5 has left.
    return meta_tooltip_is_open() && std::abs(moved.x) + std::abs(moved.y) > tooltip.scale(pointer_tolerance);
}
