// The colour window's gifts: the pages that the worker lists, the collection tabs, and choosing one to wear or
// buy.

#include "gui/windows/colors/color_preview.h"

#include "base/scope_exit.h"
#include "gui/app/worker_link.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "worker/protocol/message.h"

#include <algorithm>

namespace {

// Keeps the gifts in pages found by collection id, with 0 for the account's own gifts.
// colorwin_request_gifts makes a page and sends the command for it; colorwin_take_gifts adds the
// worker's answer to that page and clears its pending mark. The grid reads the gifts back through
// colorwin_visible_gifts, and colorwin_choose_gift copies one into state.choice. Pages are looked
// up anew by id, because adding or erasing one can leave an older pointer dangling.
GiftPage* cached_page(int64_t id) {
    ColorWinState& state = colorwin_state();
    const auto page = std::ranges::find(state.gift_pages, id, &GiftPage::id);
    return page == state.gift_pages.end() ? nullptr : &*page;
}

} // namespace

void colorwin_take_gifts(WorkerMsg& event) {
    ColorWinState& state = colorwin_state();
    if (event.a == to_underlying(GiftListKind::catalogue)) {
        // Cleared on failure too, while gift_types keeps what it held before.
        state.gift_types_requested = false;
        if (event.rc == 0) {
            if (const StarGiftCatalogue* catalogue = event.data.get<StarGiftCatalogue>()) {
                state.gift_types = *catalogue;
                state.gift_types_loaded = true;
            }
        }
        colorwin_relayout();
        return;
    }
    const GiftList* list = event.data.get<GiftList>();
    const int64_t id = event.a == to_underlying(GiftListKind::own) || !list ? 0 : list->gift_id;
    // colorwin_request_gifts may have erased the page while its answer was on the way; the answer
    // is then dropped.
    GiftPage* page = cached_page(id);
    if (!page)
        return;
    page->pending = false;
    // A failure ends the page: colorwin_request_gifts sends nothing for a page that is done, and
    // the gifts already there stay.
    if (event.rc != 0 || !list) {
        page->done = true;
        colorwin_relayout();
        return;
    }
    page->gifts.insert(page->gifts.end(), list->gifts.begin(), list->gifts.end());
    page->next_offset = list->next_offset.view().substr(0, 63);
    page->done = page->next_offset.empty();
    // When the Name page's filter hides all gifts loaded so far, draw_gifts returns before it asks
    // for more, so the next request has to start here. It relies on pending having been cleared
    // above.
    for (const ColorPage shown : {ColorPage::profile, ColorPage::name}) {
        if (state.collection[static_cast<size_t>(shown)] == id && state.page == shown && !page->done
            && colorwin_visible_gifts(shown).empty())
            colorwin_request_gifts(shown);
    }
    colorwin_relayout();
}

void colorwin_request_gifts(ColorPage page) {
    ColorWinState& state = colorwin_state();
    const int64_t id = state.collection[static_cast<size_t>(page)];
    GiftPage* cached = cached_page(id);
    if (!cached) {
        // The front page is spared and the oldest one behind it goes, since new pages join at the
        // end. This needs most_gift_pages to be at least 2.
        if (state.gift_pages.size() >= most_gift_pages)
            state.gift_pages.erase(state.gift_pages.begin() + 1);
        state.gift_pages.push_back({.id = id});
        cached = &state.gift_pages.back();
    }
    if (cached->done || cached->pending)
        return;
    // The cut to 95 loses nothing: an id has at most 20 digits, and with the space and an offset
    // of up to 63 that makes 84.
    const std::string text =
        id == 0 ? cached->next_offset : std::to_string(static_cast<uint64_t>(id)) + " " + cached->next_offset;
    // A send that returns false leaves the page free to be asked for again.
    cached->pending =
        gui_send_cmd_text(WCMD_STAR_GIFTS, id == 0 ? GiftListKind::own : GiftListKind::resale, 0, text.substr(0, 95));
}

// Tab 0 is the account's own gifts, tab n the catalogue entry n - 1. Numbers may skip: if the
// second of three entries brings no colours, the Name page gets 0, 1, 3.
std::vector<int> colorwin_gift_tabs(ColorPage page) {
    const ColorWinState& state = colorwin_state();
    std::vector<int> tabs{0};
    if (!state.gift_types_loaded)
        return tabs;
    for (size_t index = 0; index < state.gift_types.gifts.size(); ++index) {
        if (page == ColorPage::profile || state.gift_types.gifts[index].brings_colors)
            tabs.push_back(static_cast<int>(index) + 1);
    }
    return tabs;
}

void colorwin_select_collection(int tab) {
    ColorWinState& state = colorwin_state();
    const int64_t id = tab < 1 || static_cast<size_t>(tab) > state.gift_types.gifts.size()
                           ? 0
                           : state.gift_types.gifts[static_cast<size_t>(tab - 1)].gift_id;
    int64_t& chosen = state.collection[static_cast<size_t>(state.page)];
    if (id != chosen) {
        // Stored before the request, which reads the collection from the state.
        chosen = id;
        colorwin_request_gifts(state.page);
    }
    colorwin_relayout();
    colorwin_redraw(PartKind::gifts);
}

// The pointers lead into the cached page and last until gifts are added to it or pages are added
// or erased.
std::vector<const GiftRecord*> colorwin_visible_gifts(ColorPage page) {
    ColorWinState& state = colorwin_state();
    std::vector<const GiftRecord*> gifts;
    const GiftPage* cached = cached_page(state.collection[static_cast<size_t>(page)]);
    if (!cached)
        return gifts;
    for (const GiftRecord& gift : cached->gifts) {
        // The Name page lists only the collectibles that come with name colours.
        if (page == ColorPage::profile || gift.has_colors)
            gifts.push_back(&gift);
    }
    return gifts;
}

bool colorwin_for_sale(const GiftRecord& gift) {
    // A seller who takes only Grams names no price in Stars.
    return gift.resale_stars > 0 || (gift.resale_ton_only && gift.resale_ton > 0);
}

bool colorwin_is_chosen_gift(ColorPage page, const GiftRecord& gift) {
    const ColorWinState& state = colorwin_state();
    const std::optional<GiftRecord>& chosen =
        page == ColorPage::name ? state.choice.name_gift : state.choice.profile_gift;
    return chosen && chosen->id == gift.id;
}

void colorwin_choose_gift(const GiftRecord& gift) {
    ColorWinState& state = colorwin_state();
    // The preview above may grow or shrink with the choice: the gift stays where it was clicked.
    const ColorPreview* gifts = colorwin_part(PartKind::gifts);
    const int gifts_y = gifts ? gifts->box().y : 0;
    // Runs on leaving the method, after either branch has laid the window out again. If the grid
    // moved from y 300 to 320, the pane scrolls 20 further down.
    const ScopeExit keep_in_place([&state, gifts, gifts_y] {
        if (gifts && state.pane && gifts->box().y != gifts_y)
            state.pane->set(MUIA_ScrollPane_Top,
                            static_cast<int32_t>(state.pane->get(MUIA_Virtgroup_Top)) + gifts->box().y - gifts_y);
    });
    ColorChoice& choice = state.choice;
    const bool buy = !gift.mine && colorwin_for_sale(gift);
    if (state.page == ColorPage::name) {
        // Only a collectible is worn as a name colour; any other gift leaves none chosen.
        choice.name_gift = gift;
        if (!gift.has_colors)
            choice.name_gift.reset();
        if (gift.has_colors) {
            choice.name_pattern_id = static_cast<uint64_t>(gift.colors.background_emoji_id);
            choice.name_pattern_key = gift.colors.background_emoji_key;
            choice.name_color = no_color;
            choice.buy_first[1] = buy;
        } else {
            choice.name_pattern_id = 0;
            choice.name_pattern_key = 0;
            choice.name_color = 0;
            choice.buy_first[1] = false;
        }
        colorwin_update_look();
        colorwin_relayout();
        colorwin_redraw(PartKind::name);
    } else {
        choice.profile_gift = gift;
        choice.profile_pattern_id = 0;
        choice.profile_pattern_key = 0;
        // draw_header takes the pattern from local_pattern_key as long as local_pattern is set.
        choice.local_pattern_key = gift.pattern_key;
        choice.local_pattern = true;
        choice.profile_color = no_color;
        choice.buy_first[0] = buy;
        colorwin_relayout();
        colorwin_redraw(PartKind::profile);
    }
    colorwin_redraw(PartKind::gifts);
    colorwin_redraw(PartKind::buttons);
}
