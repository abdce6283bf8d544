/*
 * Shows a QR symbol and a title on a white card, with a caption below and a passing status notice
 * on top. Setting an attribute stores the symbol or text, and each draw works out the layout anew
 * from the module count, the font and the inner box. The minimum size and the drawing both build
 * on card_size, which keeps them in step. A status starts a one-shot timer that clears it again.
 */
#include "gui/draw/qr_view.h"

#include "base/latin1.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"

#include <algorithm>

namespace {

constexpr int symbol_side = 200;
// Used in place of the symbol's own count while there is none, so that a blank card has a size
// too.
constexpr int blank_card_modules = 29;
constexpr int margin = 24;
constexpr int caption_gap = 12;
constexpr int most_lines = 3;
constexpr Duration status_time = 3s;

using Lines = std::vector<std::string_view>;

/// The last line takes what fits of the rest, whole words or not.
Lines wrap_briefly(const RastPort& port, std::string_view text, int width) {
    Lines lines = draw_text_wrap(port, text, width);
    if (lines.size() > most_lines) {
        lines.resize(most_lines);
        // The lines are views into the text, so the pointer difference is the offset where the
        // third line starts. Measuring from there lets that line run on past its word break.
        lines.back() = draw_text_prefix(port, text.substr(lines.back().data() - text.data()), width);
    }
    return lines;
}

int height_of(const RastPort& port, const Lines& lines) {
    return static_cast<int>(lines.size()) * port.text_height();
}

/// Draws the lines centred between the sides of `column`, from `top` down.
void draw_lines(RastPort& port, const Lines& lines, Rect column, int top, Ink ink) {
    for (const std::string_view line : lines) {
        draw_text_centered(port, {column.x, top, column.width, port.text_height()}, line, ink);
        top += port.text_height();
    }
}

} // namespace

void QrView::dispatch(mui::Request& request) {
    // Empty text drops the symbol, and the card is then drawn blank.
    request.setter(MUIA_QrView_Text,
                   [this](std::string_view text) { m_symbol = text.empty() ? std::nullopt : qr_encode(text); });
    request.setter(MUIA_QrView_Title, [this](std::string_view title) { set_title(title); });
    request.field(MUIA_QrView_Caption, m_caption);
    request.setter(MUIA_QrView_Status, [this](std::string_view status) { show_status(status); });
    request.method(MUIM_QrView_StatusTimeout, [this] { show_status({}); });
    ThemedArea::dispatch(request);
}

void QrView::set_title(std::string_view title) {
    std::string capitals(title);
    std::transform(capitals.begin(), capitals.end(), capitals.begin(), to_latin1_upper);
    m_title = capitals;
}

void QrView::show_status(std::string_view status) {
    m_status = status;
    // Stopping the old timer first gives a new status its full three seconds. The timer itself
    // comes back here with an empty status, which starts no other.
    m_status_timer.stop();
    if (is_set_up() && !status.empty())
        m_status_timer.start_once(status_time, [this] { show_status({}); });
    redraw();
}

void QrView::cleanup() {
    m_status_timer.stop();
    // With its timer stopped, a status left here would show again after the next setup and stay.
    m_status.clear();
    ThemedArea::cleanup();
}

int QrView::modules_per_side() const {
    return m_symbol ? m_symbol->size : blank_card_modules;
}

int QrView::module_size() const {
    // Whole pixels keep all modules equally large: for a scaled side of 200, 33 modules get 6
    // pixels each and the symbol is 198 wide. The lower bound keeps a module from vanishing.
    return std::max(1, scaled(symbol_side) / modules_per_side());
}

Size QrView::card_size() const {
    const int side = modules_per_side() * module_size() + 2 * scaled(margin);
    return {side, m_title.empty() ? side : side + 2 * font().height()};
}

void QrView::ask_min_max(mui::MinMax& size) {
    const int side = card_size().width + 2 * scaled(margin);
    // Counts the most lines a caption can take, since the width it will wrap to is not settled
    // yet.
    const int caption_height = m_caption.empty() ? 0 : scaled(caption_gap) + most_lines * font().height();
    size.width.add_stretching(side);
    // Includes the title's two text lines even when there is no title, so setting one later does
    // not raise the minimum.
    size.height.add_stretching(side + 2 * font().height() + caption_height);
}

void QrView::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    const Rect area = inner_box();
    const Size size = card_size();
    // The caption keeps the card's margin from the sides, however narrow the view.
    const Lines caption = wrap_briefly(port, m_caption, std::max(size.width, area.width - 2 * scaled(margin)));
    const int caption_height = caption.empty() ? 0 : scaled(caption_gap) + height_of(port, caption);
    // The caption's height is taken off as well, so card and caption are centred as one block.
    const Point spare{area.width - size.width, area.height - size.height - caption_height};
    const Rect card = Rect::at({area.x + spare.x / 2, area.y + spare.y / 2}, size);

    draw_fill_rect(port, box(), Slot::panel_bg);
    draw_card(port, card);
    draw_lines(port, caption, area, card.bottom() + scaled(caption_gap), Slot::secondary);
    // Comes last because the notice lies over the card.
    draw_status(port, card);
}

void QrView::draw_card(RastPort& port, Rect card) const {
    // Readers want black on white in every theme; every screen has pens for those two.
    draw_smooth_round_rect(port, card, scaled(16), Ink(rgb_white));
    const Point symbol_at = card.origin() + Point{scaled(margin), scaled(margin)};
    if (m_symbol)
        draw_symbol(port, symbol_at);

    // Bold must be set before the title is cut to fit, because the prefix is measured in the
    // port's current font.
    const FontScope bold(port, FSF_BOLD);
    const std::string_view title = draw_text_prefix(port, m_title, card.width - 2 * scaled(8));
    draw_lines(port, {title}, card, symbol_at.y + modules_per_side() * module_size() + font().height() / 2, Slot::link);
}

void QrView::draw_symbol(RastPort& port, Point at) const {
    const int side = module_size();
    // One call serves all modules, as RectFill keeps using the port's colour.
    draw_set_color(port, Ink(rgb_black));
    for (int row = 0; row < m_symbol->size; ++row) {
        for (int column = 0; column < m_symbol->size; ++column) {
            if (m_symbol->is_dark(column, row))
                RectFill(port, {at.x + column * side, at.y + row * side, side, side});
        }
    }
}

void QrView::draw_status(RastPort& port, Rect card) const {
    const int top_padding = scaled(13);
    const int side_paddings = 2 * scaled(19);
    // The room comes from the view and not from the card, so a long notice may be wider than the
    // card. With no more room than one text height, nothing is drawn.
    const int room = inner_box().width - 2 * top_padding - side_paddings;
    if (m_status.empty() || room <= font().height())
        return;

    const Lines lines = wrap_briefly(port, m_status, room);
    int widest = 0;
    for (const std::string_view line : lines)
        widest = std::max(widest, draw_text_width(port, line));
    // Shrinks to the widest line, so a short status gets a small notice.
    const Rect notice = centered_in(card, {widest + side_paddings, top_padding + height_of(port, lines) + scaled(12)});
    draw_smooth_round_rect(port, notice, scaled(8), Slot::service_bg);
    draw_lines(port, lines, notice, notice.y + top_padding, Slot::service_text);
}
