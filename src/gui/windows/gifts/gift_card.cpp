/*
 * Measures, draws and takes the presses for the parts of the gift window: the preview card, the
 * buy button, the purchase question, the price change notice and the shortage of funds. One class
 * serves all five, and its kind picks the branch in each method. The gift, the prices and the
 * chosen currency come from the shared state of the gift flow, so a part shows whatever that state
 * holds when it is drawn. Each height is worked out from the same texts, widths and line heights
 * as the drawing, and the two must be changed together. Presses go through a list of target boxes,
 * each tied to an action.
 */
#include "gui/windows/gifts/gift_card.h"

#include "core/catalog.h"
#include "core/peer_colors.h"
#include "gui/draw/gift_paint.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/pixels.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/draw/wallpaper.h"
#include "gui/widgets/drawn_focus.h"
#include "gui/windows/gifts/gift_texts.h"
#include "texts/gifts.h"

#include <algorithm>

namespace {

using Kind = GiftCardKind;
using Action = GiftCardAction;

constexpr Rgb white = 0xFFFFFF;
constexpr Rgb gram_blue = 0x0098EA;

struct {
    const TextFont* preview_font = nullptr;
    int preview_font_size = 0;
    /// What the screen showed beneath the preview's card when it was last read, and where that card lay. A redraw
    /// after an edit paints over it again, rather than drawing the wallpaper and reading the screen anew.
    std::optional<ArgbImage> beneath;
    Rect beneath_at{};
} cards;

GiftWinState& flow() {
    return giftwin_state();
}

// Starts from the style the port has now, so italics and other style bits survive.
FontStyle bold_of(const RastPort& port, bool bold) {
    return bold ? FontStyle(port.style | FSF_BOLD) : FontStyle(port.style & ~FSF_BOLD);
}

int width_of(RastPort& port, std::string_view text, bool bold) {
    return gift_text_width(port, text, bold);
}

std::string amount_text(bool grams, uint64_t amount) {
    return grams ? gift_format_nano(amount) : gift_format_int(amount);
}

/// "Buy for %s" and its kin, upper-cased and split round the amount.
struct SplitTemplate {
    // Holds the whole text when has_amount is false.
    std::string before;
    std::string after;
    bool has_amount = false;
};

// Cuts the pattern to 95 bytes, then to the parts on either side of the placeholder. "Buy for %s"
// in upper case becomes "BUY FOR " before the amount and nothing after it.
SplitTemplate split(std::string_view pattern, bool upper) {
    std::string text(pattern.substr(0, 95));
    if (upper) {
        for (char& c : text) {
            const auto byte = static_cast<unsigned char>(c);
            // Works on Latin-1 bytes, where a capital lies 0x20 below its small letter: 0xE9
            // becomes 0xC9. The byte 0xF7 is the division sign, and 0xDF and 0xFF have no capital
            // in that set, so all three stay.
            if ((c >= 'a' && c <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
                c = static_cast<char>(byte - 0x20);
        }
    }
    // Upper-casing turns "%s" into "%S", so that form is looked for first and the plain one after
    // it.
    size_t at = text.find("%S");
    if (at == std::string::npos)
        at = text.find("%s");
    if (at == std::string::npos)
        return {text, {}, false};
    return {text.substr(0, at), text.substr(at + 2), true};
}

/// The text with the currency's icon before the amount, centred on `centre_x`.
void draw_amount_line(RastPort& port, const SplitTemplate& parts, bool grams, uint64_t amount, int centre_x, int top,
                      int h, Ink ink) {
    // Bold is set before anything is measured, since the widths below have to be those of the
    // drawn text.
    const FontScope bold(port, bold_of(port, true));
    // JAM1 draws only the pixels of the letters, so the button or pill behind them stays.
    port.mode = JAM1;
    if (!parts.has_amount) {
        draw_text(port, {centre_x - draw_text_width(port, parts.before) / 2, top + port.font->baseline()}, parts.before,
                  ink);
        return;
    }
    const Icon icon = grams ? Icon::gram : Icon::star;
    const std::string value = amount_text(grams, amount);
    // The amount keeps a little air from the icon before it.
    const int icon_side = icon_width(icon, h) + FontScale{h}(2);
    // The width of all four pieces is needed before the first is drawn. With a total of 100 and a
    // centre of 182, drawing starts at 132, and each piece then begins where the one before it
    // ended.
    const int total = draw_text_width(port, parts.before) + icon_side + draw_text_width(port, value)
                      + draw_text_width(port, parts.after);
    int x = centre_x - total / 2;
    x = draw_text(port, {x, top + port.font->baseline()}, parts.before, ink);
    icon_draw(port, icon, {x, top + (h - icon_height(icon, h)) / 2}, h, ink);
    x += icon_side;
    x = draw_text(port, {x, top + port.font->baseline()}, value, ink);
    draw_text(port, {x, top + port.font->baseline()}, parts.after, ink);
}

GiftLook look_of(const GiftRecord& gift) {
    return {.id = static_cast<uint64_t>(gift.id),
            .has_backdrop = gift.has_backdrop,
            .in_second_currency = gift.resale_ton_only,
            .model_picture = gift.model_key,
            .pattern_picture = gift.pattern_key,
            .center_color = gift.backdrop_center,
            .edge_color = gift.backdrop_edge,
            .pattern_color = gift.backdrop_pattern,
            .text_color = gift.backdrop_text,
            .price = static_cast<uint32_t>(gift.resale_stars),
            .second_currency_amount = static_cast<uint64_t>(gift.resale_ton)};
}

// Used both by height() and by draw_confirmation, so the question is measured with the very words
// that are drawn. The price follows the currency chosen in the switch.
void question_tokens(GiftTokens& tokens) {
    const GiftWinState& state = flow();
    gift_expand(tokens, cat_text(Text::gift_buy_question), giftwin_name(),
                gift_price_text(state.in_grams, giftwin_price_of(state.gift, state.in_grams)));
}

void price_change_tokens(GiftTokens& tokens) {
    const GiftWinState& state = flow();
    gift_expand(tokens, cat_text(Text::gift_price_changed), gift_price_text(state.in_grams, state.new_price));
}

// The amounts are unsigned, so the comparison keeps a balance above the price from wrapping round
// to a huge number; it gives 0 instead.
uint64_t grams_missing() {
    const GiftWinState& state = flow();
    return state.price > state.balance ? state.price - state.balance : 0;
}

/// The note's lines, each as wide as the words that fit, trailing blanks not counted.
std::vector<std::string> centred_lines(RastPort& port, std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of(' ', at);
        // A word carries the blanks that follow it: from "Add funds" the first piece is "Add ".
        // When only blanks remain after the word, the search finds nothing and the word runs to
        // the end of the text.
        end = end == std::string_view::npos ? text.size() : text.find_first_not_of(' ', end);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(at, end - at);
        std::string candidate = line + std::string(word);
        const std::string_view trimmed = std::string_view(candidate).substr(0, candidate.find_last_not_of(' ') + 1);
        // The width is tested without the trailing blanks, so a blank at the line's end never
        // pushes a word down. A word wider than the line still gets a line of its own, because an
        // empty line takes whatever comes.
        if (!line.empty() && draw_text_width(port, trimmed) > width) {
            lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
        at = end;
    }
    if (!line.empty())
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    return lines;
}

} // namespace

// The one source of the preview's geometry, shared by height(), draw_preview and
// giftwin_refresh_preview. The pill and card_at are relative to the area's inner box, while the
// rows, the bubble, the avatar and the released line are relative to the card's corner. It draws
// nothing: a measuring port is enough, so it can run before the area is on the screen.
GiftPreviewLayout giftcard_preview_layout(const TextFont& font) {
    const GiftWinState& state = flow();
    const GiftRecord& gift = state.gift;
    const FontScale k{font.height()};
    const int h = font.height();
    RastPort port = measuring_port(font);
    GiftPreviewLayout layout;
    layout.width = k(364);

    // The pill above the card.
    const SplitTemplate pill = split(cat_text(Text::gift_you_bought), false);
    const Icon icon = gift.resale_ton_only ? Icon::gram : Icon::star;
    const std::string amount = amount_text(gift.resale_ton_only, giftwin_price_of(gift, gift.resale_ton_only));
    // Measured in bold, as draw_amount_line draws it.
    const int content = width_of(port, pill.before, true) + width_of(port, amount, true)
                        + width_of(port, pill.after, true) + icon_width(icon, h) + k(8);
    layout.pill.width = content + 2 * k(12);
    layout.pill.height = h + k(3) + k(4);
    layout.pill.x = (layout.width - layout.pill.width) / 2;
    layout.pill.y = k(12);

    // The card's width follows its widest text.
    const std::string name = giftwin_name();
    const std::string_view labels[] = {cat_text(Text::gift_model), cat_text(Text::gift_symbol),
                                       cat_text(Text::gift_backdrop)};
    const std::string_view values[] = {gift.model_name.view(), gift.pattern_name.view(), gift.backdrop_name.view()};
    int label_width = 0;
    int value_width = 0;
    for (size_t i = 0; i < 3; ++i) {
        label_width = std::max(label_width, width_of(port, labels[i], false));
        value_width = std::max(value_width, width_of(port, values[i], true));
    }
    // The k(33) is the margin of k(12) at each side plus the gap of k(9) between labels and
    // values. However long the names are, the card stays between k(236) and k(272); draw_preview
    // cuts the values that do not fit.
    layout.card_width = std::min(
        std::max({k(236), width_of(port, name, true) + k(24),
                  width_of(port, cat_text(Text::gift_saved_gift), true) + k(24), label_width + value_width + k(33)}),
        k(272));
    layout.card_at = {(layout.width - layout.card_width) / 2, layout.pill.bottom() + k(10)};
    layout.picture_band = k(40);

    // Seven thirteenths of the font height, rounded to the nearest pixel and at least 1: a height
    // of 13 gives 7 and one of 16 gives 9.
    const int q = std::max(1, (7 * h + 6) / 13);
    // The first two terms are the sticker_top that draw_preview hands to the painter, so a change
    // to one needs the same change there.
    layout.caption_y = k(8) + k(9) + k(96) + k(40);
    layout.title_y = layout.caption_y + h + k(2);
    layout.row_pitch = h + k(2);
    const bool released = !gift.peer_name.empty();
    if (released) {
        // Set only for a gift with a peer name. draw_preview takes a released_y of 0 to mean that
        // there is no such line.
        layout.released_y = layout.title_y + h + q + k(1);
        const std::string by = cat_format(Text::gift_released_by, gift.peer_name.view());
        const int box_width = width_of(port, by, false) + k(12);
        layout.released_box = {(layout.card_width - box_width) / 2, layout.released_y, box_width, h};
        layout.first_row_y = layout.released_y + h + 2 * k(2) + k(6);
    } else {
        layout.first_row_y = layout.title_y + h + q + k(2);
    }
    const int share = label_width + value_width;
    // Shares the free width between the columns in the ratio of their widest texts. With a card of
    // 236 and k leaving numbers as they are, labels of 60 and values of 90 give 203 * 60 / 150 =
    // 81, so the values start at 12 + 81 + 9 = 102. The test on share avoids a division by zero
    // when every text is empty.
    layout.value_x = k(12) + (share > 0 ? (layout.card_width - k(33)) * label_width / share : 0) + k(9);

    // The message bubble, with the avatar's place at its left.
    const std::string_view message = giftwin_message().empty() ? cat_text(Text::gift_your_message) : giftwin_message();
    // What is left for the text after the side margins, the avatar with its gap and the padding of
    // the bubble: 236 - 44 - 24 - 12 = 156 for a card of 236 at the same scale.
    const int most = layout.card_width - k(44) - k(24) - k(12);
    const int own = width_of(port, message, false);
    const int text_width = std::min(own, most);
    layout.message_width = text_width;
    // With false as the last argument the text is only wrapped and its lines counted. The width is
    // kept at 1 or more.
    layout.message_lines =
        gift_draw_wrapped(port, message, {.width = std::max(text_width, 1), .line_height = h}, Slot::text, false);
    const int bubble_width = std::max(text_width + k(12), k(24));
    const int bubble_height = std::max(h * layout.message_lines + k(12), k(20));
    const int third_row_bottom = layout.first_row_y + 3 * layout.row_pitch;
    const int bubble_y = third_row_bottom + k(6) + q - k(2);
    const int group = k(20) + k(4) + bubble_width;
    // Centres the avatar and bubble together between margins of k(22). In a card of 236, a text of
    // 100 makes a bubble of 112 and a group of 136, which starts at (192 - 136) / 2 + 22 = 50 and
    // ends at 186, 50 from the other edge.
    const int group_x = (layout.card_width - k(44) - group) / 2 + k(22);
    // The avatar stands on the bubble's bottom line, so it moves down as the message gains lines.
    layout.avatar = {group_x, bubble_y + bubble_height - k(20), k(20), k(20)};
    layout.bubble = {group_x + k(20) + k(4), bubble_y, bubble_width, bubble_height};
    layout.message_y = bubble_y + (bubble_height - h * layout.message_lines) / 2;
    layout.hide_name = state.hide_name;
    layout.card_height = bubble_y + bubble_height + q + k(26);
    layout.height = k(14) + layout.card_at.y + layout.card_height + k(2);
    return layout;
}

// Forgets the font, so the next draw_preview looks it up again whatever its size.
void giftcard_close_font() {
    cards.preview_font = nullptr;
    cards.preview_font_size = 0;
}

void GiftCardArea::dispatch(mui::Request& request) {
    request.field(MUIA_GiftCard_Kind, m_kind);
    ThemedArea::dispatch(request);
}

// The height of what stands above the question: the wrapped note for a gift sold in grams only,
// nothing when there is no choice, or else the currency switch. draw_confirmation starts the
// question below it, so this must match what is drawn there.
int GiftCardArea::top_part_height() const {
    const int h = font().height();
    if (flow().gift.resale_ton_only) {
        RastPort port = measuring_port(font());
        const int lines =
            gift_draw_wrapped(port, cat_text(Text::gift_grams_only),
                              {.width = scaled(320) - 2 * scaled(24), .line_height = h}, Slot::text, false);
        return lines * h + 2 * scaled(12);
    }
    // Priced in Stars alone, there is nothing to choose.
    if (!giftwin_currency_choice(flow().gift))
        return 0;
    // The height of a segment from switch_segment, with scaled(12) above and below.
    return h + 2 * scaled(2) + 2 * scaled(12);
}

int GiftCardArea::height() const {
    const int h = font().height();
    RastPort port = measuring_port(font());
    // The drawing wraps to the width of its box, less the same margins. The two agree because
    // ask_min_max asks for exactly scaled(320) for the kinds that use this.
    const GiftFlow wrap{.width = scaled(320) - 2 * scaled(24), .line_height = h + 3};
    GiftTokens tokens;
    switch (m_kind) {
    case Kind::preview:
        return giftcard_preview_layout(font()).height;
    case Kind::buy_button:
        // The space above the button, the button and the space below, as placed by draw_buy_button
        // and targets().
        return scaled(11) + scaled(42) + scaled(12);
    case Kind::confirmation:
        question_tokens(tokens);
        return top_part_height() + scaled(14) + gift_flow_tokens(port, tokens, wrap, Slot::text, false) * (h + 3)
               + scaled(8);
    case Kind::price_change:
        price_change_tokens(tokens);
        return scaled(14) + gift_flow_tokens(port, tokens, wrap, Slot::text, false) * (h + 3) + scaled(8);
    case Kind::shortfall: {
        const int lines = static_cast<int>(centred_lines(port, cat_text(Text::gift_add_funds_note), wrap.width).size());
        // Adds up what draw_shortfall places from the top: the icon, the line with the missing
        // amount and the note. The button hangs from the bottom edge with scaled(22) under it,
        // which leaves scaled(22) + scaled(8) between the note and the button.
        return scaled(8) + h + scaled(20) + scaled(120) + 2 * scaled(12) + 4 + lines * (h + 3) + 2 * scaled(22)
               + scaled(42);
    }
    }
    return 0;
}

// Remembers the preview's height on the way, so that giftwin_refresh_preview can tell whether an
// edit changed it.
void GiftCardArea::ask_min_max(mui::MinMax& size) {
    const int width = m_kind == Kind::preview || m_kind == Kind::buy_button ? scaled(364) : scaled(320);
    const int tall = height();
    if (m_kind == Kind::preview)
        flow().preview_height = tall;
    size.width.add_fixed(width);
    size.height.add_fixed(tall);
}

// The focus ring is drawn last, over the finished part. The preview and the price change have no
// targets and so get no ring.
void GiftCardArea::draw(mui::DrawKind kind) {
    ThemedArea::draw(kind);
    const Rect box = inner_box();
    if (box.empty())
        return;
    RastPort& port = rast_port();
    const PictureTarget target(*this);
    switch (m_kind) {
    case Kind::preview:
        return draw_preview(port, box, kind);
    case Kind::buy_button:
        draw_buy_button(port, box);
        return draw_focus(port);
    case Kind::confirmation:
        draw_confirmation(port, box);
        return draw_focus(port);
    case Kind::price_change:
        return draw_price_change(port, box);
    case Kind::shortfall:
        draw_shortfall(port, box);
        return draw_focus(port);
    }
}

void GiftCardArea::draw_buy_button(RastPort& port, Rect box) {
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    // targets() builds the same rectangle for the mouse and the keys; both have to move together.
    const Rect button{box.x + scaled(22), box.y + scaled(11), box.width - 2 * scaled(22), scaled(42)};
    draw_smooth_round_rect(port, button, scaled(6), pens()[Slot::selection_bg]);
    const GiftRecord& gift = flow().gift;
    const int h = font().height();
    draw_amount_line(port, split(cat_text(Text::gift_buy_for), true), gift.resale_ton_only,
                     giftwin_price_of(gift, gift.resale_ton_only), button.center().x,
                     button.y + (button.height - h) / 2, h, pens()[Slot::selection_text]);
}

// Gives a segment relative to the inner box, so callers shift it by the box's origin. Both labels
// are measured in bold whichever is chosen, so the segments keep their places when the choice
// changes. In a box of 320 with segments of 66 and 76 and a gap of 2, the pair starts at 88 and
// the second segment at 156.
Rect GiftCardArea::switch_segment(bool grams) const {
    RastPort port = measuring_port(font());
    const int stars = width_of(port, cat_text(Text::gift_pay_stars), true) + 2 * scaled(8);
    const int gram = width_of(port, cat_text(Text::gift_pay_grams), true) + 2 * scaled(8);
    const Rect box = inner_box();
    const int left = (box.width - scaled(2) - stars - gram) / 2;
    const int height = font().height() + 2 * scaled(2);
    return grams ? Rect{left + stars + scaled(2), scaled(12), gram, height} : Rect{left, scaled(12), stars, height};
}

void GiftCardArea::draw_confirmation(RastPort& port, Rect box) {
    const GiftWinState& state = flow();
    const int h = font().height();
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    if (state.gift.resale_ton_only) {
        gift_draw_wrapped(port, cat_text(Text::gift_grams_only),
                          {.x = box.x + scaled(24),
                           .y = box.y + scaled(12),
                           .width = box.width - 2 * scaled(24),
                           .line_height = h,
                           .baseline = font().baseline()},
                          pens()[Slot::secondary], true);
    } else if (giftwin_currency_choice(state.gift)) {
        const bool dark = draw_theme_is_dark();
        for (const bool grams : {false, true}) {
            const Rect segment = switch_segment(grams).translated(box.origin());
            const bool chosen = grams == state.in_grams;
            // Only the chosen currency has a pill behind it; the other is plain text in the
            // secondary colour.
            if (chosen)
                draw_smooth_round_rect(port, segment, segment.height / 2, Ink(dark ? 0x24303D : 0xE5E5E5));
            const FontScope bold(port, bold_of(port, true));
            draw_text(port, {segment.x + scaled(8), segment.y + scaled(2) + font().baseline()},
                      cat_text(grams ? Text::gift_pay_grams : Text::gift_pay_stars),
                      chosen ? Ink(dark ? 0xE9E8E8 : 0x222222) : pens()[Slot::secondary]);
        }
    }
    GiftTokens tokens;
    question_tokens(tokens);
    gift_flow_tokens(port, tokens,
                     {.x = box.x + scaled(24),
                      .y = box.y + top_part_height() + scaled(14),
                      .width = box.width - 2 * scaled(24),
                      .line_height = h + 3,
                      .baseline = font().baseline()},
                     pens()[Slot::text], true);
}

void GiftCardArea::draw_price_change(RastPort& port, Rect box) {
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    GiftTokens tokens;
    price_change_tokens(tokens);
    gift_flow_tokens(port, tokens,
                     {.x = box.x + scaled(24),
                      .y = box.y + scaled(14),
                      .width = box.width - 2 * scaled(24),
                      .line_height = font().height() + 3,
                      .baseline = font().baseline()},
                     pens()[Slot::text], true);
}

// Relative to the inner box and measured up from its bottom edge. Drawing and targets() both shift
// it by the box's origin.
Rect GiftCardArea::add_funds_button() const {
    const Rect box = inner_box();
    return {scaled(22), box.height - scaled(22) - scaled(42), box.width - 2 * scaled(22), scaled(42)};
}

void GiftCardArea::draw_shortfall(RastPort& port, Rect box) {
    const int h = font().height();
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const int icon_h = icon_height(Icon::gram_large, h);
    // Turns the wanted icon height into the font height that gives it: if the icon is 40 high for
    // a font of 16, a height of 120 needs 16 * 120 / 40 = 48. An icon without a height falls back
    // to the font's own.
    const int size = icon_h > 0 ? h * scaled(120) / icon_h : h;
    icon_draw_centered(port, Icon::gram_large, {box.center().x, box.y + scaled(20) + scaled(120) / 2}, size,
                       Ink(gram_blue, draw_rgb_pen(gram_blue)));
    const std::string needed =
        FixedText<96>(cat_format(Text::gift_grams_needed, gift_format_nano(grams_missing()))).str();
    const int line_top = box.y + scaled(20) + scaled(120) + scaled(12);
    gift_draw_centred_line(port, box.center().x, line_top, font().baseline(), needed, true, pens()[Slot::text]);
    const int width = box.width - 2 * scaled(24);
    // Follows the terms in height(): the gap of scaled(12), then 4 more pixels, then lines of h +
    // 3.
    int y = line_top + h + scaled(12) + 4;
    for (const std::string& line : centred_lines(port, cat_text(Text::gift_add_funds_note), width)) {
        draw_text(port, {box.x + scaled(24) + (width - draw_text_width(port, line)) / 2, y + font().baseline()}, line,
                  pens()[Slot::text]);
        y += h + 3;
    }
    const Rect button = add_funds_button().translated(box.origin());
    draw_smooth_round_rect(port, button, scaled(6), pens()[Slot::selection_bg]);
    // Bold comes before the label is fitted, since bold letters are wider and fewer may fit. A
    // label too long for the button loses its end.
    const FontScope bold(port, bold_of(port, true));
    const std::string_view label = cat_text(Text::gift_add_funds);
    const std::string_view shown = label.substr(0, draw_text_fit(port, label, button.width - 2 * scaled(12)));
    draw_text(
        port,
        {button.center().x - draw_text_width(port, shown) / 2, button.y + (button.height - h) / 2 + font().baseline()},
        shown, pens()[Slot::selection_text]);
}

// Paints in layers: the wallpaper and pill, the card's picture, then the texts and the avatar on
// top. The first layer is skipped when the kept pixels still fit.
void GiftCardArea::draw_preview(RastPort& port, Rect box, mui::DrawKind kind) {
    GiftWinState& state = flow();
    const GiftRecord& gift = state.gift;
    const int h = font().height();
    const GiftPreviewLayout layout = giftcard_preview_layout(font());
    const Rect card{box.x + layout.card_at.x, box.y + layout.card_at.y, layout.card_width, layout.card_height};
    // Only the card changes with the message; the wallpaper and the pill stay as they were drawn.
    if (kind != MADF_DRAWUPDATE || !state.partial_redraw || !cards.beneath || cards.beneath_at != card) {
        if (!img_wallpaper_draw(port, box))
            draw_fill_rect(port, box, pens()[Slot::chat_bg]);
        const Rect pill = layout.pill.translated(box.origin());
        draw_smooth_round_rect(port, pill, pill.height / 2, pens()[Slot::service_bg]);
        draw_amount_line(port, split(cat_text(Text::gift_you_bought), false), gift.resale_ton_only,
                         giftwin_price_of(gift, gift.resale_ton_only), pill.center().x, pill.y + (pill.height - h) / 2,
                         h, pens()[Slot::service_text]);
        // Read after the wallpaper and before the card is painted. Later, the old card would be
        // part of the base and would show through the next one.
        cards.beneath = img_read_pixels(port, card);
        cards.beneath_at = card;
    }

    // The card, painted over what lies beneath it.
    const FontScale k{h};
    bool painted = false;
    if (const std::optional<ArgbImage>& base = cards.beneath) {
        // The ribbon's font is looked up again only when its size changes, so redraws while typing
        // reuse it.
        if (!cards.preview_font || cards.preview_font_size != k(11)) {
            cards.preview_font = &draw_font_size(font(), k(11));
            cards.preview_font_size = k(11);
        }
        const GiftCardLayout where{.font_height = h,
                                   .sticker_top = k(8) + k(9),
                                   .pill = layout.released_box,
                                   .bubble = layout.bubble,
                                   .badge = state.hide_name ? layout.avatar : Rect{}};
        const ::GiftCard picture =
            paint_gift_card(look_of(gift), where, *base, {cat_text(Text::gift_ribbon), cards.preview_font},
                            draw_color(Slot::service_bg));
        painted = img_draw_pixels(port, picture.image, card.origin());
    }
    // Without the pixels beneath, or when the picture could not be drawn, two plain shapes stand
    // in for the card. Insets of k(6) and k(10) with radii of k(18) and k(14) leave a rim of even
    // width.
    if (!painted) {
        draw_smooth_round_rect(port, card.inset(k(6), k(6)), k(18), pens()[Slot::service_bg]);
        draw_smooth_round_rect(port, card.inset(k(10), k(10)), k(14), Ink(gift.backdrop_center));
    }

    const int centre = card.center().x;
    const Ink text_ink(gift.backdrop_text);
    gift_draw_centred_line(port, centre, card.y + layout.caption_y, font().baseline(), cat_text(Text::gift_saved_gift),
                           true, Ink(white));
    gift_draw_centred_line(port, centre, card.y + layout.title_y, font().baseline(), giftwin_name(), true, text_ink);
    if (layout.released_y != 0)
        gift_draw_centred_line(port, centre, card.y + layout.released_y, font().baseline(),
                               cat_format(Text::gift_released_by, gift.peer_name.view()), false, text_ink);

    const std::string_view labels[] = {cat_text(Text::gift_model), cat_text(Text::gift_symbol),
                                       cat_text(Text::gift_backdrop)};
    const std::string_view values[] = {gift.model_name.view(), gift.pattern_name.view(), gift.backdrop_name.view()};
    for (size_t i = 0; i < 3; ++i) {
        const int y = card.y + layout.first_row_y + static_cast<int>(i) * layout.row_pitch + font().baseline();
        // Labels end k(9) before the values' column and are aligned to the right, so the gap is
        // the same in every row.
        const int label_end = card.x + layout.value_x - k(9);
        draw_text(port, {label_end - draw_text_width(port, labels[i]), y}, labels[i], text_ink);
        // Bold lasts until the end of this pass, so the next label is again drawn in the normal
        // style in which the layout measured it.
        const FontScope bold(port, bold_of(port, true));
        const int room = card.right() - k(12) - (card.x + layout.value_x);
        draw_text(port, {card.x + layout.value_x, y}, values[i].substr(0, draw_text_fit(port, values[i], room)),
                  Ink(white));
    }

    const bool typed = !giftwin_message().empty();
    const Rect bubble = layout.bubble.translated(card.origin());
    {
        // A word too long for the bubble is not broken, but it ends at the bubble's edge.
        const ClipScope within_bubble(port, Region(bubble.inset(k(4), 0)));
        // Wraps at the width the layout used to count the lines, so the text fills just the height
        // reserved for it. The placeholder is drawn in a colour between white and the card's own,
        // to tell it from a typed message.
        gift_draw_wrapped(port, typed ? giftwin_message() : cat_text(Text::gift_your_message),
                          {.x = bubble.x + k(6),
                           .y = card.y + layout.message_y,
                           .width = std::max(layout.message_width, 1),
                           .line_height = h,
                           .baseline = font().baseline()},
                          Ink(typed ? white : peercolor_blend(white, gift.backdrop_center, 179)), true);
    }
    const Rect avatar = layout.avatar.translated(card.origin());
    if (state.hide_name)
        icon_draw_centered(port, Icon::hidden_name, avatar.center(), h, Ink(white));
    else if (state.avatar != 0)
        img_draw_avatar(port, avatar.origin(), avatar.width, state.avatar);
}

// Lists what can be pressed at this moment, in window coordinates. It is built anew on each call,
// so the boxes follow the layout and the state.
std::vector<GiftCardArea::Target> GiftCardArea::targets() const {
    const Rect box = inner_box();
    std::vector<Target> found;
    switch (m_kind) {
    case Kind::buy_button:
        found.push_back(
            {{box.x + scaled(22), box.y + scaled(11), box.width - 2 * scaled(22), scaled(42)}, Action::buy});
        break;
    case Kind::confirmation:
        // While the flow is busy the switch is still drawn but cannot be pressed, so the currency
        // does not change under a running request.
        if (giftwin_currency_choice(flow().gift) && !flow().busy) {
            found.push_back({switch_segment(false).translated(box.origin()), Action::stars});
            found.push_back({switch_segment(true).translated(box.origin()), Action::grams});
        }
        break;
    case Kind::shortfall:
        // Offers no button while giftwin_answer_unseen() holds, though the button is drawn all the
        // same.
        if (!giftwin_answer_unseen())
            found.push_back({add_funds_button().translated(box.origin()), Action::add_funds});
        break;
    default:
        break;
    }
    return found;
}

void GiftCardArea::act(Action action) {
    switch (action) {
    case Action::buy:
        return giftwin_buy_pressed();
    case Action::stars:
    case Action::grams:
        return giftwin_currency_chosen(action == Action::grams);
    case Action::add_funds:
        // A host that gave no function for opening addresses makes this press do nothing.
        if (flow().host.open_url)
            flow().host.open_url(cat_text(Text::gift_topup_address));
        return;
    }
}

void GiftCardArea::setup() {
    ThemedArea::setup();
    // Only the parts with something to press hear the mouse and the keys.
    const bool has_targets = m_kind == Kind::buy_button || m_kind == Kind::confirmation || m_kind == Kind::shortfall;
    listen(has_targets ? IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY : 0);
    set_quietly(MUIA_CycleChain, has_targets);
}

void GiftCardArea::draw_focus(RastPort& port) {
    if (const std::optional<Target> focused = focused_target())
        draw_key_ring(port, focused->box, scaled(2), scaled(2));
}

// A key that take_key answers ends the matter; everything else is tried as a click.
mui::EventResult GiftCardArea::handle_event(const IntuiMessage& message) {
    if (const auto key = take_key(message))
        return *key;
    return take_click(message);
}

// Called after an edit to the preview. A hidden preview needs nothing, since it is drawn from the
// current state when it next appears.
void giftwin_refresh_preview() {
    GiftWinState& state = flow();
    if (!state.preview || !state.preview->is_shown())
        return;
    const int height = giftcard_preview_layout(state.preview->font()).height;
    // The same height means that the card can be repainted alone: its width depends on the gift's
    // texts and not on the message. The flag is up only during this redraw, so other updates paint
    // the whole area. A message that wraps to one more line changes the height and needs a new
    // layout of the window.
    if (height == state.preview_height) {
        state.partial_redraw = true;
        state.preview->redraw(MADF_DRAWUPDATE);
        state.partial_redraw = false;
    } else {
        giftwin_relayout(state.preview);
    }
}
