// The gift grid of the colour preview: its tabs, its cards and dragging them sideways.

#include "gui/windows/colors/color_preview.h"
#include "gui/windows/colors/preview_layout.h"

#include "core/latin1_case.h"
#include "gui/draw/avatar.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/particles.h"
#include "gui/draw/pixels.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/kit/formats.h"
#include "gui/windows/colors/color_texts.h"
#include "platform/desktop/region.h"
#include "platform/host/keys.h"
#include "texts/colors.h"

#include <algorithm>

namespace {

// Lays out, draws and hit-tests a grid of three columns under a strip of tabs that scrolls
// sideways. gift_grid and tab_pills supply the geometry for drawing, clicks and key targets alike,
// so a change there reaches all three. The strip's position is kept for each colour page in
// state.tab_scroll, which drawing, dragging, clicking and the keys all adjust within
// largest_tab_scroll. draw_gifts also records the priced cards in state.cards, and draw_sparkles
// later repaints just the area round their prices from that record.
constexpr int drag_threshold = 11;

// The port must already carry the bold font the tabs are drawn in, or the pills won't fit their
// titles. The sum mirrors the steps of draw_gift_tabs: padding, picture, a space, title, padding.
// The tab must be 0 or a number within the catalogue, as nothing is checked here.
int tab_width(const RastPort& port, int tab, int h) {
    const FontScale v{h};
    const ColorWinState& state = colorwin_state();
    if (tab == 0)
        return draw_text_width(port, cat_text(Text::colors_my_gifts)) + 2 * v(8);
    const StarGiftEntry& entry = state.gift_types.gifts[static_cast<size_t>(tab - 1)];
    return v(20) + draw_text_width(port, " ") + draw_text_width(port, entry.title.view()) + 2 * v(8);
}

int largest_tab_scroll(const RastPort& port, int width, int h, ColorPage page) {
    const FontScale v{h};
    // Both end margins, less the gap that the loop adds after the last tab. If v returned its
    // argument unchanged, tabs of 100 and 80 would give 38 + 102 + 82 = 222, so a part 200 wide
    // could scroll by 22.
    int content = 2 * v(20) - v(2);
    for (const int tab : colorwin_gift_tabs(page))
        content += tab_width(port, tab, h) + v(2);
    // Never below 0, so that the callers' std::clamp gets its bounds in order.
    return std::max(content - width, 0);
}

struct TabPill {
    // The number from colorwin_gift_tabs, which can differ from the place in the strip.
    int tab;
    Rect pill; ///< Relative to the part, as the strip is scrolled now.
};

/// The collection tabs of the strip from the left, `bold` in the part's font.
std::vector<TabPill> tab_pills(const RastPort& bold, int h, ColorPage page) {
    const FontScale v{h};
    std::vector<TabPill> pills;
    // Tabs scrolled out to the left get a negative x; they stay in the list, so that list
    // positions don't depend on the scroll.
    int x = v(20) - colorwin_state().tab_scroll[static_cast<size_t>(page)];
    for (const int tab : colorwin_gift_tabs(page)) {
        const int width = tab_width(bold, tab, h);
        pills.push_back({tab, {x, v(4), width, h + 2 * v(2)}});
        x += width + v(2);
    }
    return pills;
}

/// The tab under `x`, chosen; the strip moves it inwards when it was near an end.
void choose_tab_at(const RastPort& bold, int x, int width, int h) {
    ColorWinState& state = colorwin_state();
    const size_t page = static_cast<size_t>(state.page);
    for (const TabPill& tab : tab_pills(bold, h, state.page)) {
        // A click in the gap between two pills matches none and changes nothing.
        if (x < tab.pill.x || x >= tab.pill.right())
            continue;
        colorwin_select_collection(tab.tab);
        // An eighth of the width, but no more than half the room a pill leaves. In a width of 320,
        // a pill of 100 gives 40 and one of 280 gives 20. A click at x 300 on the first is past
        // 280, so the strip moves by 300 - 160 = 140, which brings the clicked point to the middle
        // unless the clamp stops it.
        const int margin = std::max(std::min(width / 8, (width - tab.pill.width) / 2), 0);
        if (x < margin || x > width - margin)
            state.tab_scroll[page] =
                std::clamp(state.tab_scroll[page] + x - width / 2, 0, largest_tab_scroll(bold, width, h, state.page));
        return;
    }
}

} // namespace

// The lines are views, so the text has to outlive them. Drawing, clicks and key targets all count
// lines through here, and the limit of 8 therefore moves the line below the text equally for each.
std::vector<std::string_view> colorwin_wrap(const TextFont& font, std::string_view text, int width) {
    const RastPort port = measuring_port(font);
    std::vector<std::string_view> lines = draw_text_wrap(port, text, width);
    if (lines.size() > 8)
        lines.resize(8);
    return lines;
}

GiftGrid gift_grid(int h, int width, bool type_collection) {
    const FontScale v{h};
    GiftGrid grid;
    grid.strip_height = 2 * v(4) + h + 2 * v(2);
    grid.margin = v(17);
    grid.gap = v(10);
    grid.card_width = (width - 2 * grid.margin - 2 * grid.gap) / 3;
    // In whole pixels, a card 103 wide becomes 103 * 5 / 4 = 128 high in a type's collection;
    // elsewhere the height is the width plus a fixed strip.
    grid.card_height = type_collection ? grid.card_width * 5 / 4 : grid.card_width + v(8);
    // The last column is set from the right edge, so the division's remainder falls into the
    // second gap. With a width of 364, margins of 17 and gaps of 10, cards are 310 / 3 = 103 wide
    // and start at 17, 130 and 244, which leaves gaps of 10 and 11.
    grid.columns = {grid.margin, grid.margin + grid.card_width + grid.gap, width - grid.margin - grid.card_width};
    return grid;
}

// The gift grid

/// The strip of collections above the grid, scrolled sideways and kept inside the part.
void ColorPreview::draw_gift_tabs(RastPort& port, Rect box, const GiftGrid& grid) {
    ColorWinState& state = colorwin_state();
    const int h = port.text_height();
    const size_t page = static_cast<size_t>(state.page);
    const bool dark = draw_theme_is_dark();
    // Holds until the method ends, so half-scrolled pills and the fades stay within the strip.
    const ClipScope inside(port, Region(Rect{box.x, box.y, box.width, grid.strip_height}));
    // Must come before the widths are measured, since tab_width uses the port's current font.
    const FontScope bold(port, FSF_BOLD);
    const int largest = largest_tab_scroll(port, box.width, h, state.page);
    // Clamped again on drawing, because the tabs or the part's width may have changed since the
    // scroll was set.
    state.tab_scroll[page] = std::clamp(state.tab_scroll[page], 0, largest);
    for (const TabPill& shown : tab_pills(port, h, state.page)) {
        const int tab = shown.tab;
        const int64_t id = tab == 0 ? 0 : state.gift_types.gifts[static_cast<size_t>(tab - 1)].gift_id;
        // Compared by collection id, as the state stores no tab number.
        const bool chosen = id == state.collection[page];
        const Rect pill = shown.pill.translated(box.origin());
        const int x = pill.x;
        if (chosen)
            draw_smooth_round_rect(port, pill, pill.height / 2, Ink(dark ? 0x24303D : 0xE5E5E5));
        const Ink ink = chosen ? Ink(dark ? 0xE9E8E8 : 0x222222) : pens()[Slot::secondary];
        int text_x = x + v(8);
        if (tab != 0) {
            const StarGiftEntry& entry = state.gift_types.gifts[static_cast<size_t>(tab - 1)];
            img_draw_photo(port, {text_x, pill.y + (pill.height - v(20)) / 2, v(20), v(20)}, keep_transparency,
                           entry.sticker_key);
            text_x += v(20) + draw_text_width(port, " ");
            draw_text(port, {text_x, centered_baseline(port, pill)}, entry.title.view(), ink);
        } else {
            draw_text(port, {text_x, centered_baseline(port, pill)}, cat_text(Text::colors_my_gifts), ink);
        }
    }
    // Where tabs go on beyond an end, they fade into the background there.
    const int fade = v(40);
    const int half = std::max(fade / 2, 1);
    const int scroll = state.tab_scroll[page];
    // Each end's fade grows with the distance hidden there and is full from half the fade's width
    // on. With a fade of 40 and a scroll of 10, the left end gets 255 * 10 / 20 = 127; at scroll 0
    // it gets none.
    const std::array<int, 2> strengths{std::min(255, 255 * scroll / half),
                                       std::min(255, 255 * (largest - scroll) / half)};
    const Rgb back = draw_color(Slot::panel_bg);
    for (int d = 0; d < fade && port.is_true_color(); ++d) {
        const int reach = std::max(fade - 1, 1);
        for (size_t end = 0; end < 2; ++end) {
            // Squared, so the fade starts gently: at full strength and a fade of 40, d = 20 gives
            // 255 * 400 / 1521 = 67 and d = 39 gives 255.
            const int alpha = strengths[end] * d * d / (reach * reach);
            if (alpha <= 0)
                continue;
            // d counts from the fade's inner side, so the edge column is the strongest.
            const int column = end == 0 ? box.x + fade - 1 - d : box.right() - fade + d;
            // A plain fill would paint the column opaque and cut the tabs short of the edge; this one blends.
            draw_smooth_round_rect(port, {column, box.y, 1, grid.strip_height}, 0, Ink(back).translucent(alpha));
        }
    }
}

/// An empty collection of the account's own: a picture, a line and the way to the gift shop.
void ColorPreview::draw_no_gifts(RastPort& port, Rect box, const GiftGrid& grid) {
    const int h = port.text_height();
    const int top = box.y + grid.strip_height + grid.margin;
    icon_draw_centered(port, Icon::gift, {box.center().x, top + v(60)}, v(120) / 2, pens()[Slot::secondary]);
    // The text starts v(120) below the top and the link follows after its last line. click_gifts
    // and gift_targets repeat this sum, so all three have to change together.
    int baseline = top + v(120) + port.text_baseline();
    for (const std::string_view line : colorwin_wrap(font(), cat_text(Text::colors_no_gifts), v(316))) {
        draw_text_centered(port, {box.x, baseline - port.text_baseline(), box.width, h}, line, pens()[Slot::secondary]);
        baseline += h;
    }
    const std::string_view browse = cat_text(Text::colors_browse_gifts);
    // This call serves only to get the width, needed to centre the link that the second call
    // draws.
    const int width = colorwin_icon_text(port, {}, browse, Icon::small_chevron_right, {}, pens()[Slot::link], false);
    colorwin_icon_text(port, {box.x + (box.width - width) / 2, baseline}, browse, Icon::small_chevron_right, {},
                       pens()[Slot::link], true);
}

/// One card of the grid; a card with a price is remembered for its sparkles, which go on where it showed `before`.
void ColorPreview::draw_gift_card(RastPort& port, RastPort& small, Rect card, const GiftRecord& gift,
                                  std::vector<ShownCard>& before) {
    ColorWinState& state = colorwin_state();
    const int h = port.text_height();
    const bool type_collection = state.collection[static_cast<size_t>(state.page)] != 0;
    const bool chosen = colorwin_is_chosen_gift(state.page, gift);
    const Ink back = gift.has_backdrop ? Ink(gift.backdrop_edge) : pens()[Slot::field_bg];
    draw_smooth_round_rect(port, card, v(12), back);
    // Three nested shapes make the frame: the card, a link-coloured one v(2) further in, and the
    // card's colour again at v(4), which leaves a ring v(2) wide.
    if (chosen) {
        draw_smooth_round_rect(port, card.inset(v(2)), v(10), pens()[Slot::link]);
        draw_smooth_round_rect(port, card.inset(v(4)), v(8), back);
    }
    // Narrow cards shrink the picture, so that v(8) stays free on either side.
    const int picture = std::min(v(80), card.width - 2 * v(8));
    img_draw_photo(port, {card.x + (card.width - picture) / 2, card.y + v(12), picture, picture}, keep_transparency,
                   gift.model_key);
    std::string label;
    if (type_collection)
        label = "#" + colorwin_group_digits(static_cast<uint64_t>(gift.number));
    else if (colorwin_for_sale(gift))
        label = cat_text(Text::colors_on_sale);
    else
        label = colorwin_issued_text(gift.total);
    // Grams show only when the seller takes nothing else; otherwise the price is the one in Stars.
    const bool grams = gift.resale_ton_only && gift.resale_ton > 0;
    // A price in Grams is marked in the corner, inside the frame of a chosen card.
    const int corner = chosen ? v(4) : 0;
    if (grams)
        icon_draw(port, Icon::gram_large, {card.x + corner + v(4), card.y + corner + v(4)}, h, Ink(rgb_white));
    draw_text(small, {card.x + v(8) + (grams ? h + v(2) : 0), card.y + v(4) + small.text_baseline()}, label,
              gift.has_backdrop ? Ink(rgb_white) : pens()[Slot::secondary]);
    if (colorwin_for_sale(gift)) {
        const std::string price =
            grams ? colorwin_nano_text(static_cast<uint64_t>(gift.resale_ton)) : colorwin_stars_text(gift.resale_stars);
        // Text, a square icon as high as the small font, and v(8) of padding at either end.
        // draw_sparkles places icon and text by the same steps.
        const int width = draw_text_width(small, price) + small.text_height() + 2 * v(8);
        const Rect pill{card.x + (card.width - width) / 2, card.bottom() - v(8) - small.text_height() - 2 * v(3), width,
                        small.text_height() + 2 * v(3)};
        draw_smooth_round_rect(port, pill, pill.height / 2, Ink(0x000000).translucent(80));
        icon_draw(small, grams ? Icon::gram : Icon::star, {pill.x + v(8), pill.y + v(3)}, small.text_height(),
                  grams ? Ink(rgb_white) : Ink(0xFFD54F));
        draw_text(small, {pill.x + v(8) + small.text_height(), pill.y + v(3) + small.text_baseline()}, price,
                  Ink(rgb_white));
        // Once the list is full, further cards are still drawn with their price but get no
        // sparkles.
        if (state.cards.size() < most_shown_cards) {
            // A card that shows the same gift as before keeps its sparkles going.
            ShownCard shown;
            shown.card = card;
            shown.label = pill;
            // The flat colour that draw_sparkles lays under the particles; it has to match the
            // card's own.
            shown.back = gift.has_backdrop ? gift.backdrop_edge : draw_color(Slot::field_bg);
            shown.grams = grams;
            shown.price = price;
            shown.gift_id = gift.id;
            const auto same = std::ranges::find(before, gift.id, &ShownCard::gift_id);
            if (same != before.end())
                shown.sparkles = same->sparkles;
            state.cards.push_back(std::move(shown));
        }
    }
}

void ColorPreview::draw_gifts(RastPort& port, Rect box) {
    ColorWinState& state = colorwin_state();
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const int h = port.text_height();
    const size_t page = static_cast<size_t>(state.page);
    const bool type_collection = state.collection[page] != 0;
    const GiftGrid grid = gift_grid(h, box.width, type_collection);
    draw_gift_tabs(port, box, grid);
    const std::vector<const GiftRecord*> gifts = colorwin_visible_gifts(state.page);
    const auto page_of = std::ranges::find(state.gift_pages, state.collection[page], &GiftPage::id);
    if (gifts.empty()) {
        // The message waits until the page is done; while the first gifts are still loading, the
        // grid stays blank below the tabs.
        if (page_of != state.gift_pages.end() && page_of->done && !type_collection)
            draw_no_gifts(port, box, grid);
        return;
    }
    const Rect visible = visible_box();
    // A copy of the port, so that the smaller font set on it leaves the original's font alone.
    RastPort small = port;
    const TextFont& small_font = draw_font_size(font(), h * 10 / 13);
    SetFont(small, small_font);
    // The list is rebuilt on this draw; the old one is kept just long enough for draw_gift_card to
    // carry the sparkles over by gift id.
    std::vector<ShownCard> before = std::move(state.cards);
    state.cards.clear();
    state.cards_through_pixels = port.is_true_color() && img_can_draw(port);
    for (size_t index = 0; index < gifts.size(); ++index) {
        const GiftRecord& gift = *gifts[index];
        const int row = static_cast<int>(index) / 3;
        const Rect card{box.x + grid.columns[index % 3],
                        box.y + grid.strip_height + grid.margin + row * (grid.card_height + grid.gap), grid.card_width,
                        grid.card_height};
        // Cards out of view are skipped and so never enter state.cards.
        if (card.bottom() < visible.y || card.y > visible.bottom())
            continue;
        draw_gift_card(port, small, card, gift, before);
    }
    // Near the end the next page is asked for, so that the grid loads while it scrolls.
    const int rows = (static_cast<int>(gifts.size()) + 2) / 3;
    // Seven gifts make (7 + 2) / 3 = 3 rows. Less than one visible height left below the view
    // triggers the request. Repeated draws don't send it twice, as a pending or finished page is
    // passed over, and the page is already cached here, so none is erased while the gifts are in
    // use.
    const int end = box.y + grid.strip_height + grid.margin + rows * (grid.card_height + grid.gap);
    if (end - visible.bottom() < visible.height)
        colorwin_request_gifts(state.page);
}

bool ColorPreview::click_gifts(Point at) {
    ColorWinState& state = colorwin_state();
    const int h = font().height();
    const size_t page = static_cast<size_t>(state.page);
    const GiftGrid grid = gift_grid(h, inner_box().width, state.collection[page] != 0);
    // A click in the strip comes from the keys, the mouse's being a drag until it is let go.
    if (at.y >= 0 && at.y < grid.strip_height) {
        choose_tab_at(measuring_port(font(), FSF_BOLD), at.x, inner_box().width, h);
        return true;
    }
    const int y = at.y - grid.strip_height - grid.margin;
    const std::vector<const GiftRecord*> gifts = colorwin_visible_gifts(state.page);
    if (gifts.empty()) {
        // Only the last line of an empty "My Gifts" leads on, to the first kind of gift on sale.
        const auto page_of = std::ranges::find(state.gift_pages, state.collection[page], &GiftPage::id);
        // Nothing to follow while the page is still loading or in a type's collection.
        if (state.collection[page] != 0 || page_of == state.gift_pages.end() || !page_of->done)
            return true;
        const int lines = static_cast<int>(colorwin_wrap(font(), cat_text(Text::colors_no_gifts), v(316)).size());
        const int line_y = grid.strip_height + grid.margin + v(120) + lines * h;
        const std::vector<int> tabs = colorwin_gift_tabs(state.page);
        // tabs[1] is the first catalogue tab this page offers, whatever its number.
        if (tabs.size() > 1 && at.y >= line_y && at.y < line_y + h)
            colorwin_select_collection(tabs[1]);
        return true;
    }
    if (y < 0)
        return true;
    const int row = y / (grid.card_height + grid.gap);
    // The gap below a row belongs to no card. With cards 111 high and gaps of 10, y 115 falls in
    // the gap and y 130 lies 9 pixels into row 1.
    if (y % (grid.card_height + grid.gap) >= grid.card_height)
        return true;
    int column = -1;
    for (int index = 0; index < 3; ++index) {
        if (at.x >= grid.columns[static_cast<size_t>(index)]
            && at.x < grid.columns[static_cast<size_t>(index)] + grid.card_width)
            column = index;
    }
    const size_t index = static_cast<size_t>(row * 3 + column);
    // The column needs its own test: in row 1, a click beside the columns gives 3 - 1 = 2, which
    // would pass for the last card of row 0.
    if (column < 0 || index >= gifts.size())
        return true;
    colorwin_choose_gift(*gifts[index]);
    return true;
}

// Rectangles relative to the part, for cards out of view too. The tabs come first, which
// show_keyed_gift_tab relies on to tell a tab from a card.
std::vector<Rect> ColorPreview::gift_targets() const {
    ColorWinState& state = colorwin_state();
    const size_t page = static_cast<size_t>(state.page);
    const GiftGrid grid = gift_grid(font().height(), inner_box().width, state.collection[page] != 0);
    const size_t count = colorwin_visible_gifts(state.page).size();
    // The collection tabs, then the cards, or the way to the gifts on sale under an empty "My Gifts".
    std::vector<Rect> targets;
    const std::vector<TabPill> tabs = tab_pills(measuring_port(font(), FSF_BOLD), font().height(), state.page);
    for (const TabPill& tab : tabs)
        targets.push_back(tab.pill);
    const auto page_of = std::ranges::find(state.gift_pages, state.collection[page], &GiftPage::id);
    // The same conditions as in click_gifts, so the link is a target just when a click on it leads
    // on.
    if (count == 0 && state.collection[page] == 0 && page_of != state.gift_pages.end() && page_of->done
        && tabs.size() > 1) {
        const int h = font().height();
        const int lines = static_cast<int>(colorwin_wrap(font(), cat_text(Text::colors_no_gifts), v(316)).size());
        RastPort port = measuring_port(font());
        const int width = colorwin_icon_text(port, {}, cat_text(Text::colors_browse_gifts), Icon::small_chevron_right,
                                             {}, pens()[Slot::link], false);
        targets.push_back(
            {(inner_box().width - width) / 2, grid.strip_height + grid.margin + v(120) + lines * h, width, h});
    }
    for (size_t index = 0; index < count; ++index) {
        const int row = static_cast<int>(index / 3);
        targets.push_back({grid.columns[index % 3],
                           grid.strip_height + grid.margin + row * (grid.card_height + grid.gap), grid.card_width,
                           grid.card_height});
    }
    return targets;
}

mui::EventResult ColorPreview::handle_gift_drag(const IntuiMessage& message, Point at) {
    ColorWinState& state = colorwin_state();
    auto& drag = state.tab_drag;
    const size_t page = static_cast<size_t>(state.page);
    RastPort measure = measuring_port(font(), FSF_BOLD);
    const int h = font().height();
    const int width = inner_box().width;
    // A press starts a drag whatever its height in the part, so the caller has to tell the strip
    // from the cards.
    if (message.is_button(SELECTDOWN)) {
        drag = {.active = true, .moved = false, .start_x = at.x, .start_scroll = state.tab_scroll[page]};
        return mui::EventResult::eat;
    }
    if (!drag.active)
        return mui::EventResult::pass;
    const int dx = at.x - drag.start_x;
    // Up to 10 pixels of movement still count as a click, and the strip holds still until then.
    if (!drag.moved && std::abs(dx) < drag_threshold && !message.is_button(SELECTUP))
        return mui::EventResult::eat;
    // Stays set when the pointer comes back, so a drag that ends where it began chooses no tab.
    if (std::abs(dx) >= drag_threshold)
        drag.moved = true;
    if (drag.moved) {
        // Reckoned from the scroll at the press, not step by step: from 50, a pull of 30 to the
        // left gives 80, and going back restores 50.
        const int scroll = std::clamp(drag.start_scroll - dx, 0, largest_tab_scroll(measure, width, h, state.page));
        if (scroll != state.tab_scroll[page]) {
            state.tab_scroll[page] = scroll;
            redraw();
        }
    }
    if (!message.is_button(SELECTUP))
        return mui::EventResult::eat;
    drag.active = false;
    if (drag.moved)
        return mui::EventResult::eat;
    // A click: the tab under the pointer.
    const int scroll = state.tab_scroll[page];
    choose_tab_at(measure, at.x, width, h);
    // choose_tab_at moves the strip after the selection has asked for its own redraw, so a changed
    // scroll needs another.
    if (state.tab_scroll[page] != scroll)
        redraw();
    return mui::EventResult::eat;
}

void ColorPreview::show_keyed_gift_tab() {
    ColorWinState& state = colorwin_state();
    const RastPort bold = measuring_port(font(), FSF_BOLD);
    const std::vector<TabPill> tabs = tab_pills(bold, font().height(), state.page);
    const std::optional<size_t> keyed = m_focus.index(key_targets().size());
    // Without a focus, or with it on a card, the strip stays where it is.
    if (!keyed || *keyed >= tabs.size())
        return;
    // Clear of the fades at the ends.
    const int width = inner_box().width;
    const Rect pill = tabs[*keyed].pill;
    int& scroll = state.tab_scroll[static_cast<size_t>(state.page)];
    if (pill.x < v(40))
        scroll -= v(40) - pill.x;
    else if (pill.right() > width - v(40))
        scroll += pill.right() - (width - v(40));
    // In a width of 320 with fades of 40, a pill ending at 300 moves the strip by 300 - 280 = 20.
    // Only the scroll is changed here; nothing is redrawn.
    scroll = std::clamp(scroll, 0, largest_tab_scroll(bold, width, font().height(), state.page));
}

// Works from the cards that the last draw_gifts recorded. Each patch is composed off screen, from
// background to particles, and put down in one go; the price then goes back on top.
void ColorPreview::draw_sparkles(RastPort& port) {
    ColorWinState& state = colorwin_state();
    const Rect visible = visible_box();
    RastPort small = port;
    const int h = font().height();
    SetFont(small, draw_font_size(font(), h * 10 / 13));
    const FontScope bold(small, FSF_BOLD);
    for (ShownCard& shown : state.cards) {
        // Round the price, inside the card's frame and clear of its rounded corners.
        const Rect inside = shown.card.inset(v(4));
        // A square round the price's centre, as wide as the pill plus v(6) on either side: a pill
        // of 60 with a margin of 6 gives a side of 72. The band below cuts its height down.
        const Rect field{shown.label.center().x - (shown.label.width / 2 + v(6)),
                         shown.label.center().y - (shown.label.width / 2 + v(6)), shown.label.width + 2 * v(6),
                         shown.label.width + 2 * v(6)};
        // A band as high as the price and a little more, below the gift's picture.
        const Rect band{inside.x + v(8), shown.label.y - v(6), inside.width - 2 * v(8), shown.label.height + 2 * v(6)};
        const Rect area = field.intersected(band).intersected(inside).intersected(visible);
        if (area.empty())
            continue;
        ArgbImage work(area.width, area.height);
        for (Argb& pixel : work.pixels)
            pixel = opaque(shown.back);
        // The offset keeps the particles in place when the area is cut: with 10 pixels lost on the
        // left, the field starts at x -10 in the patch.
        paint_particles(shown.sparkles, work, field.origin() - area.origin(), field.width, state.animation_clock,
                        rgb_white, shown.grams ? 0x9AD8FF : 0xFFD54F);
        // If the patch wasn't put down, the old pill is still there, and blending another
        // translucent one over it would darken it.
        if (!img_draw_pixels(port, work, area.origin()))
            continue;
        const Rect& pill = shown.label;
        draw_smooth_round_rect(port, pill, pill.height / 2, Ink(0x000000).translucent(80));
        icon_draw(small, shown.grams ? Icon::gram : Icon::star, {pill.x + v(8), pill.y + v(3)}, small.text_height(),
                  shown.grams ? Ink(rgb_white) : Ink(0xFFD54F));
        draw_text(small, {pill.x + v(8) + small.text_height(), pill.y + v(3) + small.text_baseline()}, shown.price,
                  Ink(rgb_white));
    }
}
