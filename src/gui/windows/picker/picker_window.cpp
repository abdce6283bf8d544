// The picker's window: its loop, the tabs, the search field, the emoji grid and the bars around it.

#include "gui/windows/picker/picker_view.h"

#include "base/scope_exit.h"
#include "base/text_cut.h"
#include "gui/app/app.h"
#include "gui/app/beside_loop.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/drawn_focus.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/picker/picker_data.h"
#include "platform/desktop/mui/area.h"
#include "platform/desktop/screen.h"
#include "texts/picker.h"
#include "worker/protocol/codes.h"

#include <algorithm>

// Runs the emoji picker as a modal window: an emojiwin_open call builds a PickerPopup on the stack
// and returns when the picker has closed or given way. The loop turns messages and worker replies
// into state changes, which mostly set m_redraw, and one draw per pass paints them. Mouse and keys
// meet in shared helpers: pick for items, choose_bar_part for the bar, switch_tab for the tabs,
// with m_hovered as the cursor of both. Item boxes are kept in content coordinates, so m_scroll
// and content_top() are applied on the way to and from the window. What outlives a window, such as
// tab, offsets and searches, is held in picker_kept.
PickerKept picker_kept;

namespace {

/// For a font of 13: from the end of the grid to the scroll bar's thumb.
constexpr int thumb_inset = 4;

// Set by run_in for as long as the loop runs and put back afterwards. It points at an object on
// the caller's stack, so it must not be stored beyond that time.
const PickerPopup* shown_picker = nullptr;

/// The window's box for a place given as `emojiwin_open_list` takes it.
Rect placed(Point at, Size size) {
    // A negative x asks for the pointer's place. Otherwise at.x is the box's right edge, and the
    // sign of at.y tells which edge is meant: with a size of 300 by 350, {500, 400} gives left 200
    // and top 50, with the bottom at 400, while {500, -40} gives top 40.
    if (at.x < 0) {
        const Point pointer = screen().pointer();
        return {pointer.x + 2, pointer.y + 2, size.width, size.height};
    }
    const int top = at.y >= 0 ? at.y - size.height : -at.y;
    return {at.x - size.width, top, size.width, size.height};
}

} // namespace

const PickerPopup* picker_shown() {
    return shown_picker;
}

PickerPopup::PickerPopup(mui::Area& anchor, const PickerCallbacks& callbacks, const PickerList* list)
    : m_context(anchor), m_anchor(anchor), m_callbacks(callbacks),
      m_full(callbacks.sticker != nullptr && callbacks.only.empty()), m_list(list) {
    const int fh = m_context.font().height();
    m_fh = fh;
    m_s = FontScale{fh};
    // Of a large font the emoji grow only as far as the desktop's scale has them.
    m_glyph = std::clamp(2 * fh, 16, desktop_scaled(32));
    // A third of the glyph is left as space around it. With a font of 13 and a glyph of 26 the
    // pitch is 26 + 8 = 34, and rows, columns and bar slots are all counted in this unit.
    m_pitch = m_glyph + m_glyph / 3;
    m_bottom = m_pitch + m_s(2);
    m_tabs = m_full ? 2 * fh + m_s(4) : 0;
    const bool bare = m_list || is_emoji_list();
    m_search_height = bare ? 0 : fh + fh / 2 + m_s(18);
    m_grid_width = picker_columns * m_pitch;
    m_width = m_grid_width + m_s(12); // and the scroll bar's lane
    m_grid_left = m_s(thumb_inset) / 2;
    m_height = picker_visible_rows * m_pitch + m_tabs + m_search_height + 2 + (bare ? 0 : m_bottom);
    if (m_list && has_sections()) {
        // Each section's rows, under a header from the second on.
        m_header = 2 * fh;
        // Entry i is where section i begins, its header included, and one more entry at the end
        // holds the height of the whole content, which scroll_max reads. With a pitch of 34, a
        // header of 26, two rows in the first section and three in the second, the entries are 0,
        // 68 and 68 + 102 + 26 = 196.
        m_section_top.push_back(0);
        for (size_t section = 0; section < m_list->starts.size(); ++section) {
            const int items = section_end(section) - m_list->starts[section];
            m_section_top.push_back(m_section_top.back() + (items + picker_columns - 1) / picker_columns * m_pitch
                                    + (section > 0 ? m_header : 0));
        }
    }
}

void PickerPopup::run(Point at) {
    run_in(placed(at, size()));
}

// Does one whole showing: restores the kept place, opens the window, loops until closed, then
// stores the place again. A list or a fixed set of emoji starts at the top and leaves the stored
// offset alone, as that offset belongs to other content.
void PickerPopup::run_in(Rect box) {
    // The kept group is used as an index without further checks, so one beyond the present number
    // of groups falls back to the first.
    if (picker_kept.emoji_group >= txt_emoji_group_count())
        picker_kept.emoji_group = 0;
    m_tab = m_full ? picker_kept.tab : PickerTab::emoji;
    const bool keeps_place = !m_list && !is_emoji_list();
    m_scroll = keeps_place ? picker_kept.offsets[to_underlying(m_tab)] : 0;
    if (m_tab != PickerTab::emoji)
        picker_forget_failures();
    m_window = m_context.open_window(box);
    // Called once before the loop, as this is what gives m_beside the signal the loop waits on.
    // Replies already waiting are taken in before the first draw.
    gui_picker_port_handler();
    // The kept offset may have been stored for a longer group. Only the emoji tab is limited here:
    // for the other tabs scroll_max reads m_content_height, and lay_out is first called from draw.
    if (m_tab == PickerTab::emoji)
        m_scroll = std::min(m_scroll, scroll_max());
    draw();
    {
        const ScopedValue shown(shown_picker, static_cast<const PickerPopup*>(this));
        if (m_callbacks.program_goes_on)
            requester_on_opening([this] { give_way(); });
        // The hook holds this object's address, so it is emptied on every way out of the block.
        // Otherwise a requester opened later would call give_way on a picker that is gone.
        const ScopeExit gone([] { requester_on_opening({}); });
        loop();
    }
    if (keeps_place)
        picker_kept.offsets[to_underlying(m_tab)] = m_scroll;
    if (m_full)
        picker_kept.tab = m_tab;
    // The window is needed to pass the buttons on. After give_way there is none, and the messages
    // are dropped, as they are after an ordinary close.
    if (m_passes_buttons_on && m_window)
        m_context.pass_buttons_on(*m_window);
    else
        m_context.drop_messages();
}

// Called when a requester opens while the program goes on behind the picker. The window goes at
// once, while run_in may still be further up the stack, so draw and the end of run_in both check
// m_window before using it.
void PickerPopup::give_way() {
    close();
    m_window.reset();
    m_context.drop_messages();
}

// The loop

void PickerPopup::loop() {
    while (!m_closed) {
        // Checked before waiting, so a lock that came during the last pass ends the loop without
        // another wait or draw.
        if (picker_lock_check())
            return;
        // Woken now and then while nobody touches it, so that the idle lock can close it.
        std::optional<IntuiMessage> message = m_context.wait_for_message_or(m_beside, picker_lock_check_period);
        // No message means that the signal or the period woke the loop. Replies are fetched in
        // both cases, and a redraw is asked for only if one of them concerned the picker.
        if (!message) {
            if (gui_picker_port_handler())
                m_redraw = true;
        } else {
            handle(*message);
        }
        // The callback can tell that what the picker was opened for has gone. It is asked after
        // each message or wake and before drawing, and is optional.
        if (m_callbacks.still_in_place && !m_callbacks.still_in_place()) {
            close();
            return;
        }
        // Changes only mark the picture as stale, so several in one pass cost a single draw. The
        // flag is cleared before drawing because img_take_deferred may set it again, and that draw
        // then waits for the next pass, which lets input come in between.
        if (m_redraw && !m_closed) {
            m_redraw = false;
            draw();
            if ((m_tab != PickerTab::emoji || m_list) && img_take_deferred())
                m_redraw = true;
        }
    }
}

// Takes in worker events and tells whether one of them calls for a redraw. With program_goes_on
// the app's own handling runs beside the loop and the picker only adds its replies. Without it the
// picker serves its pump itself, and so must also take finished photos and avatars, which nobody
// else would pass to the image cache meanwhile.
bool PickerPopup::gui_picker_port_handler() {
    bool came = false;
    if (m_callbacks.program_goes_on) {
        m_beside = app_serve_beside([&came](WorkerMsg& event) {
            came = true;
            return emojiwin_reply(event);
        });
        return came;
    }
    m_beside = m_pump.signal();
    m_pump.serve([&came](WorkerMsg& event) {
        if (emojiwin_reply(event)) {
            came = true;
            return true;
        }
        if (event.code == WEVT_PHOTO_READY || event.code == WEVT_AVATAR_READY) {
            const auto kind = event.code == WEVT_PHOTO_READY ? PictureKind::photo : PictureKind::avatar;
            // A failed load is reported too, with an empty path, so that the cache learns that the
            // wait for this picture is over.
            const std::string_view path = event.rc == 0 ? event.text.view() : std::string_view();
            if (img_file_arrived(kind, event.a, path))
                app_pictures_arrived();
            came = true;
            return true;
        }
        return false;
    });
    return came;
}

// The order of the tests matters. Closing comes first, then the button going up, then presses,
// then movement and the wheel, and the keys last. Each branch returns, so a message has one
// effect.
void PickerPopup::handle(const IntuiMessage& message) {
    const Point mouse = message.mouse;
    const bool inside = bounds_of(*m_window).contains(mouse);
    if (message.is_button(SELECTDOWN) && !inside) {
        // A click beside the picker closes it and goes on to what it was aimed at, such as Send.
        m_window->pass_button_on(message);
        m_passes_buttons_on = true;
        return close();
    }
    if (message.kind == IDCMP_INACTIVEWINDOW || (is_button_press(message) && !inside) || message.is_key(RAWKEY_ESC))
        return close();
    if (message.is_button(SELECTUP)) {
        // Letting go ends a drag wherever the pointer is. The redraw is needed because a held
        // thumb is drawn wider.
        if (std::exchange(m_dragging, false))
            m_redraw = true;
        // What was pressed acts when the button comes up over it again, as a push button does.
        if (const std::optional<Point> pressed = std::exchange(m_press, std::nullopt);
            pressed && place_of(*pressed) == place_of(mouse))
            click(*pressed);
        return;
    }
    if (message.is_button(SELECTDOWN)) {
        if (std::exchange(m_ring, false))
            m_redraw = true;
        // The scroll bar is taken at once, to be dragged.
        if (mouse.x >= m_grid_width && mouse.y >= content_top() && mouse.y < content_top() + content_height())
            return click(mouse);
        // Only the point is remembered here. The button coming up compares places and not pixels,
        // so a slight slip within one emoji still counts, while sliding off to another one cancels
        // the press.
        m_press = place_of(mouse) != no_place ? std::optional(mouse) : std::nullopt;
        return;
    }
    if (message.is_button(MENUDOWN))
        return right_click(mouse);
    if (message.is_move() && m_dragging)
        return drag_scroll_bar(mouse.y);
    if (message.is_move()) {
        const int hovered = inside && mouse.x < m_grid_width ? item_at(mouse) : -1;
        // Mouse and keys share m_hovered. Moving within the same item changes nothing, so a cursor
        // set by the keys survives it. Reaching another item, or none, hands the cursor to the
        // mouse, and Return then no longer picks.
        if (std::exchange(m_hovered, hovered) != hovered) {
            m_keyed = false;
            m_redraw = true;
        }
        return;
    }
    if (message.wheel() != 0) {
        if (m_list && has_sections() && mouse.y >= m_height - 2 - m_bottom)
            return move_section_bar(message.wheel());
        if (m_full && m_tab == PickerTab::stickers && mouse.y >= m_height - 2 - m_bottom) {
            // The sections beyond the bar's ten slots come into it, one at a time.
            const int most = std::max(section_count() - picker_shown_sections, picker_recent_section);
            const int first =
                std::clamp(picker_kept.first_shown_section + message.wheel(), picker_recent_section, most);
            if (std::exchange(picker_kept.first_shown_section, first) != first)
                m_redraw = true;
            return;
        }
        scroll_by(message.wheel() * 2 * m_pitch);
        return;
    }
    // Keys are offered first to the place that has the focus, then to the grid's cursor, then to
    // the search field. So with the focus in the field the arrows still move through the results,
    // and Return picks if the keys have put the cursor on one, and otherwise submits the search.
    if (message.is_key_down() && take_place_key(message))
        return;
    if (message.is_key_down() && take_cursor_key(message))
        return;
    if (message.is_key_down() && m_stop == PickerPlace::search)
        type(message);
}

// Maps a point to one number, so that press and release can be compared with a single test. Items
// are numbered from 0, and tabs, search field and bar follow in rising ranges from tab_places,
// search_place and bar_places, an order that click_places relies on. For the sliding bar the
// number is that of the slot, not of the section in it.
int PickerPopup::place_of(Point mouse) const {
    if (mouse.x < 0 || mouse.y < 0 || mouse.x >= m_width || mouse.y >= m_height)
        return no_place;
    // Rounding can give a fourth part at the right edge: with a width of 302, x = 299 gives 897 /
    // 300 = 2, but x = 300 gives 3. The callers ignore that value.
    if (mouse.y < m_tabs)
        return tab_places + mouse.x * 3 / std::max(m_width - 2, 1);
    if (mouse.y < m_tabs + m_search_height)
        return search_place;
    if (has_bottom_bar() && mouse.y >= m_height - 1 - m_bottom && mouse.x < m_grid_width) {
        const bool emoji_groups = !m_list && m_tab == PickerTab::emoji;
        return bar_places
               + (emoji_groups ? mouse.x * static_cast<int>(txt_emoji_group_count()) / m_grid_width
                               : mouse.x / m_pitch);
    }
    const int item = mouse.x < m_grid_width ? item_at(mouse) : -1;
    return item >= 0 ? item : no_place;
}

// The keys

std::vector<PickerPlace> PickerPopup::key_stops() const {
    // The order here is the order Tab goes in. The grid is in the list in every case, which
    // take_tab counts on when the present stop is missing.
    std::vector<PickerPlace> stops;
    if (m_full)
        stops.insert(stops.end(), {PickerPlace::emoji_tab, PickerPlace::sticker_tab, PickerPlace::gif_tab});
    if (m_search_height > 0)
        stops.push_back(PickerPlace::search);
    stops.push_back(PickerPlace::grid);
    if (has_bottom_bar())
        stops.push_back(PickerPlace::bar);
    return stops;
}

// Finds what the mouse can reach by asking place_of at every second pixel, and lists each kind
// once, in the order met from the top left. It can be held against key_stops, which says what the
// keys reach. The ranges are tested from the highest down.
std::vector<PickerPlace> PickerPopup::click_places() const {
    std::vector<PickerPlace> places;
    for (int y = 0; y < m_height; y += 2) {
        for (int x = 0; x < m_width; x += 2) {
            const int place = place_of({x, y});
            PickerPlace kind = PickerPlace::grid;
            if (place == no_place)
                continue;
            if (place >= bar_places)
                kind = PickerPlace::bar;
            else if (place >= search_place)
                kind = PickerPlace::search;
            else if (place >= tab_places && place - tab_places <= 2)
                kind = static_cast<PickerPlace>(place - tab_places);
            else if (place >= tab_places)
                continue; // the last pixels of the tab bar, which lead nowhere
            if (std::ranges::count(places, kind) == 0)
                places.push_back(kind);
        }
    }
    return places;
}

void PickerPopup::take_tab(bool backwards) {
    const std::vector<PickerPlace> stops = key_stops();
    const auto at = std::ranges::find(stops, m_stop);
    const auto count = static_cast<ptrdiff_t>(stops.size());
    // Going back is adding count - 1 before the remainder, which avoids a negative index. With six
    // stops, back from the first gives (0 + 5) % 6 = 5, the last. A stop that this tab doesn't
    // have leads to the grid.
    const ptrdiff_t index = at == stops.end() ? std::ranges::find(stops, PickerPlace::grid) - stops.begin()
                                              : (at - stops.begin() + (backwards ? count - 1 : 1)) % count;
    m_stop = stops[static_cast<size_t>(index)];
    m_ring = true;
    if (m_stop == PickerPlace::grid)
        enter_grid();
    if (m_stop == PickerPlace::bar) {
        // The bar's key cursor starts on the chosen part and is brought into view, but nothing is
        // chosen until Return or Space.
        m_bar_key = bar_current_part();
        show_bar_part(m_bar_key);
    }
    m_redraw = true;
}

// Handles Tab and the keys that belong to the focused place. A true result stops the key there,
// which is why the tabs and the bar also claim up and down, though they do nothing with them:
// otherwise the grid's cursor would move while the ring is elsewhere.
bool PickerPopup::take_place_key(const IntuiMessage& message) {
    if (message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND))
        return false;
    if (std::ranges::count(key_stops(), m_stop) == 0)
        m_stop = PickerPlace::grid; // its tab has no bar
    if (message.is_key(RAWKEY_TAB)) {
        take_tab(message.holds(IEQUALIFIER_SHIFT));
        return true;
    }
    const bool acts = message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER) || message.is_key(RAWKEY_SPACE);
    const int step = message.is_key(RAWKEY_LEFT) ? -1 : message.is_key(RAWKEY_RIGHT) ? 1 : 0;
    const bool up_or_down = message.is_key(RAWKEY_UP) || message.is_key(RAWKEY_DOWN);
    switch (m_stop) {
    case PickerPlace::emoji_tab:
    case PickerPlace::sticker_tab:
    case PickerPlace::gif_tab:
        if (step != 0) {
            // The arrows go from tab to tab.
            m_stop = static_cast<PickerPlace>(std::clamp(to_underlying(m_stop) + step, 0, 2));
            m_ring = true;
            m_redraw = true;
        } else if (acts && !message.holds(IEQUALIFIER_REPEAT)) {
            // The cast works because the first three places stand for the tabs in the same order
            // and with the same values as PickerTab. A key held down doesn't act again, yet it is
            // still claimed below.
            switch_tab(static_cast<PickerTab>(to_underlying(m_stop)));
            m_ring = true;
            m_redraw = true;
        }
        return acts || step != 0 || up_or_down;
    case PickerPlace::bar:
        if (step != 0) {
            // With an empty bar, bar_end() - 1 would lie below the first part, and std::clamp
            // needs its bounds in order. The inner max sees to that.
            m_bar_key = std::clamp(m_bar_key + step, bar_first_part(), std::max(bar_end() - 1, bar_first_part()));
            show_bar_part(m_bar_key);
            m_ring = true;
            m_redraw = true;
        } else if (acts && !message.holds(IEQUALIFIER_REPEAT)) {
            choose_bar_part(m_bar_key);
            m_ring = true;
            m_redraw = true;
        }
        return acts || step != 0 || up_or_down;
    case PickerPlace::grid:
        // Space picks as Return does; in the search field it is typed.
        if (message.is_key(RAWKEY_SPACE)) {
            // Space is claimed even when it picks nothing, so it doesn't travel on to the other
            // key handlers.
            if (!message.holds(IEQUALIFIER_REPEAT) && m_keyed && m_hovered >= 0 && m_hovered < item_count())
                pick(m_hovered);
            return true;
        }
        return false;
    case PickerPlace::search:
        return false;
    }
    return false;
}

// Gives the keys a cursor when the focus comes to the grid. One they already had is kept.
// Otherwise it is the first item whose top is in view: with a pitch of 34 and a scroll of 40 the
// rows at 0 and 34 are passed over and the one at 68 is taken. If none begins in view the last
// item serves, provided that it can be picked.
void PickerPopup::enter_grid() {
    const int count = item_count();
    if (m_keyed && m_hovered >= 0 && m_hovered < count)
        return;
    m_keyed = false;
    m_hovered = -1;
    for (int item = 0; item < count; ++item) {
        if (!shows_emoji() && !is_hittable(m_cells[static_cast<size_t>(item)]))
            continue;
        if (item_box(item).y >= m_scroll || item + 1 == count) {
            m_hovered = item;
            m_keyed = true;
            break;
        }
    }
}

// Parts of the bar are numbered from here up to bar_end(), which is not itself a part. For lists
// and emoji the first is 0, and for stickers the numbers are those of the sections themselves.
int PickerPopup::bar_first_part() const {
    return m_list || m_tab == PickerTab::emoji ? 0 : picker_recent_section;
}

int PickerPopup::bar_end() const {
    if (m_list)
        return static_cast<int>(m_list->starts.size());
    return m_tab == PickerTab::emoji ? static_cast<int>(txt_emoji_group_count()) : section_count();
}

int PickerPopup::bar_current_part() const {
    int current = m_list                      ? m_highlighted
                  : m_tab == PickerTab::emoji ? static_cast<int>(picker_kept.emoji_group)
                                              : picker_kept.sticker_section;
    // The current section needn't be one of the bar's parts. The cursor then starts at the first
    // slot on show.
    if (current < bar_first_part() || current >= bar_end())
        current = bar_shown_first();
    return current;
}

int PickerPopup::bar_shown_first() const {
    if (m_list)
        return m_first_section;
    return m_tab == PickerTab::emoji ? 0 : picker_kept.first_shown_section;
}

// The box in window coordinates, matching what draw_bottom_bar paints. Emoji groups share the
// grid's width evenly, while other parts have slots one pitch wide. A part scrolled out of the bar
// gets a box outside it, such as x = 1 - 34 = -33 for the one just before the first slot, and
// draw_ring uses this to leave it out.
Rect PickerPopup::bar_part_box(int part) const {
    const int top = m_height - 1 - m_bottom + 1;
    if (!m_list && m_tab == PickerTab::emoji) {
        const int groups = std::max(static_cast<int>(txt_emoji_group_count()), 1);
        return {part * m_grid_width / groups, top, m_grid_width / groups, m_bottom - 1};
    }
    return {1 + (part - bar_shown_first()) * m_pitch, top, m_pitch, m_bottom - 1};
}

Rect PickerPopup::bar_highlight(Rect part) const {
    const int side = m_pitch - 2 * m_s(2);
    return centered_in(part, {side, side});
}

/// The bar's slots move along until the part is among them.
void PickerPopup::show_bar_part(int part) {
    if (!m_list && m_tab == PickerTab::emoji)
        return;
    // A list keeps its position in the window, while that of the sticker bar is kept from one
    // picker to the next. The move is the smallest that helps: with ten slots from 0, part 12
    // makes the first 3, so 3 to 12 are shown.
    int& first = m_list ? m_first_section : picker_kept.first_shown_section;
    if (part < first)
        first = part;
    else if (part >= first + picker_shown_sections)
        first = part - picker_shown_sections + 1;
    first = std::max(first, bar_first_part());
}

void PickerPopup::choose_bar_part(int part) {
    // A click in an empty slot after the last section arrives here with a number past the end and
    // is turned away.
    if (part < bar_first_part() || part >= bar_end())
        return;
    if (m_list) {
        const int before = m_scroll;
        // In a list all sections are in one long grid, so choosing one only scrolls to it. The
        // last ones may be too short to reach the top, hence the limit.
        m_scroll = std::clamp(m_section_top[static_cast<size_t>(part)], 0, scroll_max());
        if (m_scroll != before) {
            m_hovered = -1;
            m_redraw = true;
        }
        return;
    }
    if (m_tab == PickerTab::emoji) {
        const auto group = static_cast<size_t>(part);
        // Choosing a group also ends a search, even if it is the group that was shown before the
        // search, since the results stand in its place.
        if (group != picker_kept.emoji_group || !m_emoji_search.empty()) {
            picker_kept.emoji_group = group;
            m_emoji_search.clear();
            m_found_emoji.clear();
            m_scroll = 0;
            m_hovered = -1;
            m_redraw = true;
        }
        return;
    }
    if (part != picker_kept.sticker_section) {
        picker_kept.sticker_section = part;
        m_scroll = 0;
        m_hovered = -1;
        m_redraw = true;
    }
}

// Only these cells take the mouse and the key cursor. A set's header counts when it carries a set.
bool PickerPopup::is_hittable(const PickerCell& cell) {
    return cell.kind == PickerCellKind::sticker || cell.kind == PickerCellKind::gif
           || cell.kind == PickerCellKind::add_button || (cell.kind == PickerCellKind::set_header && cell.set);
}

int PickerPopup::item_count() const {
    return shows_emoji() ? static_cast<int>(emoji_count()) : static_cast<int>(m_cells.size());
}

// The box in content coordinates, from the top of the content and before scrolling. With a pitch
// of 34, item picker_columns + 2 is at y = 34 and x = m_grid_left + 68. To get window coordinates,
// add content_top() and take off m_scroll, as draw_ring does.
Rect PickerPopup::item_box(int item) const {
    if (!shows_emoji())
        return m_cells[static_cast<size_t>(item)].box;
    if (has_sections()) {
        const Point place = picture_place(item);
        return {place.x, place.y, m_pitch, m_pitch};
    }
    return {m_grid_left + item % picker_columns * m_pitch, item / picker_columns * m_pitch, m_pitch, m_pitch};
}

/// In the sticker and GIF views, the nearest cell in the row above or below that can be clicked.
int PickerPopup::cell_in_next_row(int from, int direction) const {
    const Rect current = m_cells[static_cast<size_t>(from)].box;
    int best = -1;
    for (size_t index = 0; index < m_cells.size(); ++index) {
        const PickerCell& cell = m_cells[index];
        const bool beyond = direction > 0 ? cell.box.y >= current.bottom() : cell.box.bottom() <= current.y;
        if (!is_hittable(cell) || !beyond)
            continue;
        if (best < 0) {
            best = static_cast<int>(index);
            continue;
        }
        const Rect chosen = m_cells[static_cast<size_t>(best)].box;
        // The nearest row wins first, and within it the cell whose middle is closest sideways.
        // From a middle of 100, with cells at 60 and 130 in the next row, the distances are 40 and
        // 30 and the second is taken. On a tie the earlier cell stays. The result is -1 if there
        // is no row that way.
        const bool nearer_row = direction > 0 ? cell.box.y < chosen.y : cell.box.y > chosen.y;
        const bool same_row = cell.box.y == chosen.y;
        const auto distance = [&](const Rect& box) { return std::abs(box.center().x - current.center().x); };
        if (nearer_row || (same_row && distance(cell.box) < distance(chosen)))
            best = static_cast<int>(index);
    }
    return best;
}

/// The arrows move the cursor through the emoji, stickers or GIFs, and Return picks the one it is on.
bool PickerPopup::take_cursor_key(const IntuiMessage& message) {
    if (message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND))
        return false;
    const int count = item_count();
    const bool picks = message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER);
    if (picks) {
        if (!m_keyed || m_hovered < 0 || m_hovered >= count)
            return false;
        pick(m_hovered);
        return true;
    }
    // One step sideways is 1 and one row is 2, with the sign for the direction. In the emoji grid
    // a row step becomes picker_columns items, and the first arrow puts the cursor on item 0. Near
    // the ends the clamp stops at the first or last emoji.
    int step = 0;
    if (message.is_key(RAWKEY_LEFT) || message.is_key(RAWKEY_RIGHT))
        step = message.is_key(RAWKEY_LEFT) ? -1 : 1;
    else if (message.is_key(RAWKEY_UP) || message.is_key(RAWKEY_DOWN))
        step = message.is_key(RAWKEY_UP) ? -2 : 2;
    if (step == 0 || count == 0)
        return step != 0;
    int next = -1;
    if (shows_emoji()) {
        const int by = std::abs(step) == 1 ? step : step / 2 * picker_columns;
        next = m_keyed && m_hovered >= 0 ? std::clamp(m_hovered + by, 0, count - 1) : 0;
    } else {
        const auto first_hittable = [&](int from, int direction) {
            for (int index = from; index >= 0 && index < count; index += direction) {
                if (is_hittable(m_cells[static_cast<size_t>(index)]))
                    return index;
            }
            return -1;
        };
        if (!m_keyed || m_hovered < 0 || m_hovered >= count)
            next = first_hittable(0, 1);
        else if (std::abs(step) == 1)
            next = first_hittable(m_hovered + step, step);
        else
            next = cell_in_next_row(m_hovered, step);
        // At the edge of the cells the cursor stays where it is. If the keys had none and nothing
        // can be picked, there is still none.
        if (next < 0)
            next = m_keyed ? m_hovered : -1;
    }
    if (next < 0)
        return true;
    m_keyed = true;
    m_hovered = next;
    // With the focus in the search field the cursor moves without the ring, as the ring would be
    // drawn round the field.
    if (m_stop == PickerPlace::grid)
        m_ring = true;
    // The cursor stays in view.
    const Rect box = item_box(next);
    // Scrolls only as far as needed. With 272 pixels of content in view from 0, an item from 272
    // to 306 gives a scroll of 34.
    if (box.y < m_scroll)
        m_scroll = box.y;
    else if (box.bottom() > m_scroll + content_height())
        m_scroll = box.bottom() - content_height();
    m_scroll = std::clamp(m_scroll, 0, scroll_max());
    m_redraw = true;
    return true;
}

void PickerPopup::scroll_by(int delta) {
    const int before = m_scroll;
    m_scroll = std::clamp(m_scroll + delta, 0, scroll_max());
    if (m_scroll != before) {
        m_redraw = true;
        // Another item now lies under the pointer, so the old cursor is dropped until the mouse or
        // a key sets a new one.
        m_hovered = -1;
    }
}

// Searching

std::string& PickerPopup::search_text() {
    return m_tab == PickerTab::emoji      ? m_emoji_search
           : m_tab == PickerTab::stickers ? picker_kept.sticker_search
                                          : picker_kept.gif_search;
}

// Edits the current tab's text. Emoji are searched here at once, whereas sticker sets and GIFs are
// asked of the worker, the GIFs only on Return or when the field is emptied.
void PickerPopup::type(const IntuiMessage& message) {
    std::string& text = search_text();
    if (message.is_key(RAWKEY_BACKSPACE)) {
        if (text.empty())
            return;
        text.pop_back();
        if (text.empty())
            search_cleared();
    } else if (message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER)) {
        submit_search();
    } else {
        for (const char c : MapRawKey(message)) {
            const auto byte = static_cast<unsigned char>(c);
            // Control codes, 0x00 to 0x1F and 0x7F to 0x9F, are left out, so keys that map to them
            // add nothing. The length limit holds for each byte, also when one key yields several.
            if (((byte >= 0x20 && byte <= 0x7E) || byte >= 0xA0) && text.size() < picker_longest_search)
                text += c;
        }
    }
    if (m_tab == PickerTab::emoji)
        search_emoji();
    // The sets are looked for as the name is typed, as the emoji are: a name typed and not sent would leave the
    // section that was shown under it, as though that were what was found. The answers come in their order, so the
    // last one shown is that of the whole name.
    if (m_tab == PickerTab::stickers && !text.empty() && !message.is_key(RAWKEY_RETURN) && !message.is_key(RAWKEY_ENTER)
        && text != m_sent_sticker_search)
        submit_search();
    m_redraw = true;
}

void PickerPopup::search_cleared() {
    // Forgotten so that the same name, typed again, is sent again.
    m_sent_sticker_search.clear();
    if (m_tab == PickerTab::gifs) {
        // The text is empty here, so this sends no request: it drops the found GIFs and records an
        // empty search, which right_click takes as the saved GIFs being shown.
        submit_search();
    } else if (m_tab == PickerTab::stickers && picker_kept.sticker_section == picker_found_sets_section) {
        picker_kept.sticker_section = picker_recent_section;
        picker_data().found_state = LoadState::idle;
        m_scroll = 0;
        m_hovered = -1;
        picker_kept.first_shown_section = picker_recent_section;
    }
}

// Looks for the text anywhere in the emoji's names, group by group, until picker_most_emoji_found
// are found. Only A to Z in the typed text are lowered, and the names are compared as they are.
// With an empty text nothing is collected, and emoji_count goes back to the chosen group.
void PickerPopup::search_emoji() {
    m_found_emoji.clear();
    std::string wanted;
    for (const char c : m_emoji_search)
        wanted += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (!wanted.empty()) {
        for (size_t group = 0; group < txt_emoji_group_count(); ++group) {
            const EmojiRange range = txt_emoji_group_range(group);
            for (EmojiNumber emoji = range.first; emoji < range.end && m_found_emoji.size() < picker_most_emoji_found;
                 ++emoji) {
                if (txt_emoji_name(emoji).find(wanted) != std::string_view::npos)
                    m_found_emoji.push_back(emoji);
            }
        }
    }
    m_scroll = 0;
    m_hovered = -1;
}

void PickerPopup::submit_search() {
    PickerData& data = picker_data();
    if (m_tab == PickerTab::gifs) {
        data.found_gifs.reset();
        data.gif_loading_more = false;
        m_scroll = 0;
        // What is shown belongs to the text that was sent, which can differ from what stands in
        // the field by now. It is recorded for an empty search as well.
        data.submitted_gif_search = picker_kept.gif_search;
        if (!picker_kept.gif_search.empty()) {
            data.gif_state = LoadState::loading;
            StickerRequest request;
            request.query = picker_kept.gif_search;
            picker_request(StickerOp::search_gifs, request);
        }
    } else if (m_tab == PickerTab::stickers && !picker_kept.sticker_search.empty()) {
        // Remembered so that type doesn't send the same name again for a key that left the text
        // unchanged.
        m_sent_sticker_search = picker_kept.sticker_search;
        data.found_state = LoadState::loading;
        StickerRequest request;
        request.query = picker_kept.sticker_search;
        picker_request(StickerOp::search_sets, request);
        picker_kept.sticker_section = picker_found_sets_section;
        m_scroll = 0;
        m_hovered = -1;
    }
}

// Sections are stored only by where they start, so one ends where the next begins and the last
// ends with the pictures. This needs the starts to be in rising order.
int PickerPopup::section_end(size_t section) const {
    return section + 1 < m_list->starts.size() ? m_list->starts[section + 1]
                                               : static_cast<int>(m_list->pictures.size());
}

// The sources are asked in a fixed order: list, fixed emoji, search results, group. emoji_at
// follows the same order without the list, whose items are pictures, and the two must stay in
// step, since emoji_at doesn't check its position.
size_t PickerPopup::emoji_count() const {
    if (m_list)
        return m_list->pictures.size();
    if (is_emoji_list())
        return m_callbacks.only.size();
    if (!m_emoji_search.empty())
        return m_found_emoji.size();
    const EmojiRange range = txt_emoji_group_range(picker_kept.emoji_group);
    return range.end - range.first;
}

EmojiNumber PickerPopup::emoji_at(size_t position) const {
    if (is_emoji_list())
        return m_callbacks.only[position];
    return m_emoji_search.empty()
               ? static_cast<EmojiNumber>(txt_emoji_group_range(picker_kept.emoji_group).first + position)
               : m_found_emoji[position];
}

// How far the content can go up, or 0 when it fits. Twelve rows of 34 make 408, so with 272 in
// view the limit is 136. A part-filled last row counts in full.
int PickerPopup::scroll_max() const {
    if (!shows_emoji())
        return std::max(m_content_height - content_height(), 0);
    if (has_sections())
        return std::max(m_section_top.back() - content_height(), 0);
    const int rows = static_cast<int>((emoji_count() + picker_columns - 1) / picker_columns);
    return std::max(rows * m_pitch - content_height(), 0);
}

// Takes window coordinates and gives the item there, or -1 for gaps, headers and places outside
// the content. With the content beginning at 67, a scroll of 40 and a pitch of 34, a mouse at y =
// 80 gives (13 + 40) / 34 = 1, the second row.
int PickerPopup::item_at(Point mouse) const {
    const int y = mouse.y - content_top();
    if (y < 0 || y >= content_height() || mouse.x < 0)
        return -1;
    if (shows_emoji()) {
        if (mouse.x < m_grid_left)
            return -1;
        const int column = (mouse.x - m_grid_left) / m_pitch;
        if (column >= picker_columns)
            return -1;
        if (has_sections())
            return picture_at(column, y + m_scroll);
        const int position = (y + m_scroll) / m_pitch * picker_columns + column;
        return position < static_cast<int>(emoji_count()) ? position : -1;
    }
    const Point at{mouse.x, y + m_scroll};
    for (size_t index = 0; index < m_cells.size(); ++index) {
        const PickerCell& cell = m_cells[index];
        if (is_hittable(cell) && cell.box.contains(at))
            return static_cast<int>(index);
    }
    return -1;
}

// Clicks

void PickerPopup::switch_tab(PickerTab tab) {
    if (tab == m_tab)
        return;
    // Stored under the old tab, so it must come before m_tab changes. The offset for the new tab
    // is then read back from the same array.
    picker_kept.offsets[to_underlying(m_tab)] = m_scroll;
    m_tab = tab;
    m_scroll = picker_kept.offsets[to_underlying(tab)];
    m_hovered = -1;
    picker_forget_failures();
    m_redraw = true;
}

// Splits the window in the same way as place_of, from top to bottom, and what is right of the grid
// goes to the scroll bar. If the areas change, both must change together.
void PickerPopup::click(Point mouse) {
    if (mouse.y < m_tabs) {
        const int tab = mouse.x * 3 / std::max(m_width - 2, 1);
        if (tab >= 0 && tab <= 2)
            switch_tab(static_cast<PickerTab>(tab));
        return;
    }
    if (mouse.y < m_tabs + m_search_height) {
        m_stop = PickerPlace::search;
        m_redraw = true;
        return;
    }
    if (has_bottom_bar() && mouse.y >= m_height - 1 - m_bottom && mouse.x < m_grid_width)
        return m_list ? click_section_bar(mouse.x) : click_bottom_bar(mouse.x);
    if (mouse.x >= m_grid_width)
        return click_scroll_lane(mouse.y);
    const int item = item_at(mouse);
    if (item >= 0)
        pick(item);
}

// The callback's answer decides whether the picker closes, so a caller can let several be picked
// in a row by answering false. The list is tested first because its item numbers are for its own
// callback and not for emoji_at.
void PickerPopup::pick(int item) {
    if (m_list) {
        if ((*m_list->item)(item))
            close();
        return;
    }
    if (shows_emoji()) {
        if (m_callbacks.emoji(emoji_at(static_cast<size_t>(item))))
            close();
        return;
    }
    click_cell(m_cells[static_cast<size_t>(item)]);
}

// Turns a place into a part. Emoji groups divide the width, so with nine groups over 340 pixels x
// = 120 gives 1080 / 340 = 3. The slots are counted from the first section shown: with a pitch of
// 34 the same x is slot 3, and with section 4 first that is section 7.
void PickerPopup::click_bottom_bar(int x) {
    if (m_tab == PickerTab::emoji)
        return choose_bar_part(x * static_cast<int>(txt_emoji_group_count()) / m_grid_width);
    choose_bar_part(x / m_pitch + picker_kept.first_shown_section);
}

std::optional<PickerPopup::ScrollThumb> PickerPopup::scroll_thumb() const {
    const int maximum = scroll_max();
    ScrollThumb thumb{.track_top = content_top() + m_s(2), .track = content_height() - m_s(6)};
    if (maximum < 1 || thumb.track <= 0)
        return std::nullopt;
    // The thumb is to the track as the visible part is to the whole, but no shorter than a size
    // that can be grasped. With a track of 266, 272 in view and 272 more to scroll, it is 266 *
    // 272 / 544 = 133 high, and at a scroll of 136 it stands 133 * 136 / 272 = 66 below the
    // track's top. Without anything to scroll there is no thumb, which also keeps the division
    // from being by zero.
    thumb.height = std::clamp(thumb.track * content_height() / (maximum + content_height()),
                              std::min(m_s(20), thumb.track), thumb.track);
    thumb.top = thumb.track_top + (thumb.track - thumb.height) * m_scroll / maximum;
    return thumb;
}

// Beside the thumb a click moves by one visible height. On it a drag begins, for which the
// pointer's place and the scroll at that moment are noted.
void PickerPopup::click_scroll_lane(int y) {
    const std::optional<ScrollThumb> thumb = scroll_thumb();
    if (!thumb)
        return;
    if (y < thumb->top)
        return scroll_by(-content_height());
    if (y >= thumb->top + thumb->height)
        return scroll_by(content_height());
    m_dragging = true;
    m_drag_y = y;
    m_drag_scroll = m_scroll;
    m_redraw = true;
}

void PickerPopup::drag_scroll_bar(int y) {
    const std::optional<ScrollThumb> thumb = scroll_thumb();
    if (!thumb)
        return;
    const int free = std::max(thumb->track - thumb->height, 1);
    // Reckoned from where the drag began and not from the last move, so rounding doesn't add up
    // and going back to the start restores the scroll. With 133 pixels free and a maximum of 272,
    // a move of 20 adds 20 * 272 / 133 = 40.
    const int scroll = std::clamp(m_drag_scroll + (y - m_drag_y) * scroll_max() / free, 0, scroll_max());
    if (std::exchange(m_scroll, scroll) != scroll) {
        m_hovered = -1;
        draw();
    }
}

void PickerPopup::right_click(Point mouse) {
    if (!bounds_of(*m_window).contains(mouse))
        return;
    if (m_list)
        return picture_menu(mouse);
    if (m_tab != PickerTab::gifs)
        return;
    const int item = item_at(mouse);
    if (item < 0 || m_cells[static_cast<size_t>(item)].kind != PickerCellKind::gif)
        return;
    const bool saved = picker_data().submitted_gif_search.empty();
    const PopupMenuItem entries[] = {saved ? menu_item(cat_text(Text::remove_gif), Icon::trash, 1, PMF_DANGER)
                                           : menu_item(cat_text(Text::save_gif), Icon::save_gif, 1)};
    // Read before the menu opens, so the request is for the GIF that was clicked, whatever the
    // cells hold by the time the menu closes.
    const DocHandle gif = m_cells[static_cast<size_t>(item)].document;
    const int32_t chosen = PopupMenu_Open(m_anchor, entries);
    m_context.drop_messages();
    m_window->to_front();
    if (chosen == 1) {
        StickerRequest request;
        request.document = gif;
        request.unsave = saved;
        picker_request(StickerOp::save_gif, request);
    }
}

// Drawing

void PickerPopup::draw() {
    if (!m_window)
        return; // it gave way to a box
    RastPort& port = m_window->rast_port();
    if (m_tab != PickerTab::emoji) {
        img_reset_budget();
        lay_out();
    }
    const Rect all = bounds_of(*m_window);
    draw_fill_rect(port, all, Slot::panel_bg);
    const Rect content{0, content_top(), m_grid_width, content_height()};
    if (m_list)
        draw_pictures(port, content);
    else if (shows_emoji())
        draw_emoji_grid(port, content);
    else
        draw_cells(port, content);
    if (m_search_height > 0)
        draw_search_field(port);
    if (m_full)
        draw_tab_bar(port);
    if (m_list && has_bottom_bar())
        draw_section_bar(port);
    else if (has_bottom_bar())
        draw_bottom_bar(port);
    draw_scroll_bar(port);
    draw_ring(port);
    draw_frame(port, all, Slot::divider);
    if (m_tab != PickerTab::emoji)
        load_in_background();
}

void PickerPopup::draw_emoji_grid(RastPort& port, Rect content) {
    if (!m_emoji_search.empty() && m_found_emoji.empty()) {
        draw_text_centered(port, {0, content.y + m_fh, m_grid_width, m_fh * 2}, cat_text(Text::no_emoji_found),
                           Slot::secondary);
        return;
    }
    for (size_t position = 0; position < emoji_count(); ++position) {
        const int x = m_grid_left + static_cast<int>(position % picker_columns) * m_pitch;
        const int y = content.y + static_cast<int>(position / picker_columns) * m_pitch - m_scroll;
        // Only rows wholly out of view are skipped. One that is partly in view is drawn whole.
        if (y + m_pitch <= content.y || y >= content.bottom())
            continue;
        const Rect cell{x, y, m_pitch, m_pitch};
        if (static_cast<int>(position) == m_hovered)
            draw_smooth_round_rect(port, cell, m_pitch / 5, Slot::selection_bg);
        txt_draw_emoji(port, cell.origin() + Point{(m_pitch - m_glyph) / 2, (m_pitch - m_glyph) / 2}, m_glyph,
                       emoji_at(position));
    }
}

void PickerPopup::draw_search_field(RastPort& port) {
    const Rect field = search_field_box();
    draw_smooth_round_rect(port, field, field.height / 2, Slot::field_bg);
    // The magnifier stands in the field's rounded start, and the text begins after it.
    const Point magnifier{field.x + field.height / 2, field.center().y};
    icon_draw_centered(port, Icon::search_field, magnifier, m_fh, Slot::secondary);
    const int text_x = magnifier.x + icon_width(Icon::search_field, m_fh) / 2;
    const Rect text_area = Rect::from_edges(text_x, field.y, field.right() - field.height / 2, field.bottom());
    const std::string& text = const_cast<PickerPopup*>(this)->search_text();
    if (text.empty()) {
        const TextId placeholder = m_tab == PickerTab::gifs       ? Text::search_gifs
                                   : m_tab == PickerTab::stickers ? Text::search_sticker_sets
                                                                  : Text::search_emoji;
        draw_text(port, {text_area.x, centered_baseline(port, text_area)}, cat_text(placeholder), Slot::secondary);
    } else {
        std::string_view shown = text;
        // Characters are taken off the front until the rest fits, so the end, where typing goes
        // on, stays visible.
        while (!shown.empty() && draw_text_width(port, shown) > text_area.width)
            shown.remove_prefix(1);
        const int end = draw_text(port, {text_area.x, centered_baseline(port, text_area)}, shown, Slot::text);
        (void)end;
    }
    if (m_stop == PickerPlace::search) {
        // Measured with the whole text, and then held at the field's right edge. A text of 50
        // pixels puts the cursor 51 after the start, and one too long for the field puts it at the
        // edge, where the shortened text ends.
        const int x = text_area.x + draw_text_width(port, text) + 1;
        draw_fill_rect(port, {std::min(x, text_area.right()), text_area.y + (text_area.height - m_fh) / 2, 1, m_fh},
                       Slot::text);
    }
}

void PickerPopup::draw_tab_bar(RastPort& port) {
    draw_fill_rect(port, {0, 0, m_width, m_tabs}, Slot::panel_bg);
    const TextId labels[] = {Text::tab_emoji, Text::tab_stickers, Text::tab_gifs};
    const int third = (m_width - 2) / 3;
    for (int tab = 0; tab < 3; ++tab) {
        const Rect area{1 + tab * third, 0, third, m_tabs};
        const bool current = tab == to_underlying(m_tab);
        const std::string_view label = cat_text(labels[tab]);
        draw_text_centered(port, area, label, current ? Slot::accent_in : Slot::secondary);
        if (current) {
            const int width = draw_text_width(port, label) + m_s(8);
            draw_fill_rect(port, {area.x + (area.width - width) / 2, m_tabs - m_s(2), width, m_s(2)}, Slot::accent_in);
        }
    }
}

void PickerPopup::draw_ring(RastPort& port) {
    // After a change of tab the focused place may not exist any more. No ring is drawn then, until
    // a key moves the focus.
    if (!m_ring || std::ranges::count(key_stops(), m_stop) == 0)
        return;
    const int thickness = m_s(2);
    Rect ring{};
    switch (m_stop) {
    case PickerPlace::emoji_tab:
    case PickerPlace::sticker_tab:
    case PickerPlace::gif_tab: {
        const TextId labels[] = {Text::tab_emoji, Text::tab_stickers, Text::tab_gifs};
        const int tab = to_underlying(m_stop);
        const int third = (m_width - 2) / 3;
        const int width = std::min(draw_text_width(port, cat_text(labels[tab])) + m_s(16), third - m_s(4));
        ring = {1 + tab * third + (third - width) / 2, m_s(2), width, m_tabs - m_s(7)};
        break;
    }
    case PickerPlace::search:
        // A negative inset makes the ring larger than the field, so it runs around it and not over
        // its edge.
        ring = search_field_box().inset(-m_s(2));
        break;
    case PickerPlace::grid:
        if (m_keyed && m_hovered >= 0 && m_hovered < item_count()) {
            const Rect item = item_box(m_hovered);
            ring = item.translated({0, content_top() - m_scroll});
        } else {
            // Without a cursor to mark, the ring goes around the whole visible grid, to show that
            // the keys are there.
            ring = Rect{0, content_top(), m_grid_width, content_height()}.inset(thickness);
        }
        break;
    case PickerPlace::bar:
        ring = bar_highlight(bar_part_box(m_bar_key));
        if (ring.x < 0 || ring.right() > m_grid_width + 1)
            return; // the bar moved on with the scrolling
        break;
    }
    draw_key_ring(port, ring, thickness, 0);
}

void PickerPopup::draw_bottom_bar(RastPort& port) {
    const Rect bar{0, m_height - 1 - m_bottom, m_width, m_bottom};
    draw_fill_rect(port, bar, Slot::panel_bg);
    draw_fill_rect(port, {0, bar.y, m_width, 1}, Slot::divider);
    if (m_tab == PickerTab::emoji) {
        const int groups = static_cast<int>(txt_emoji_group_count());
        for (int group = 0; group < groups; ++group) {
            const Rect part{group * m_grid_width / groups, bar.y + 1, m_grid_width / groups, m_bottom - 1};
            // While a search is on, the grid shows its results and not a group, so no group is
            // marked. Each group is represented by its first emoji.
            if (group == static_cast<int>(picker_kept.emoji_group) && m_emoji_search.empty())
                draw_smooth_round_rect(port, bar_highlight(part), m_pitch / 5, Slot::selection_bg);
            const Rect glyph = centered_in(part, {m_glyph, m_glyph});
            txt_draw_emoji(port, glyph.origin(), m_glyph, txt_emoji_group_range(static_cast<size_t>(group)).first);
        }
        return;
    }
    const PickerData& data = picker_data();
    for (int slot = 0; slot < picker_columns; ++slot) {
        const int section = picker_kept.first_shown_section + slot;
        if (section >= section_count())
            break;
        const Rect part{1 + slot * m_pitch, bar.y + 1, m_pitch, m_bottom - 1};
        const bool current = section == picker_kept.sticker_section;
        if (current)
            draw_smooth_round_rect(port, bar_highlight(part), m_pitch / 5, Slot::selection_bg);
        // The current one's pill is of the accent's colour: its icon is drawn on it as selected text is.
        const Ink ink = current ? Slot::selection_text : Slot::secondary;
        if (section == picker_recent_section) {
            icon_draw_centered(port, Icon::recent, part.center(), m_fh, ink);
        } else if (section == picker_favourites_section) {
            icon_draw_centered(port, Icon::favorites, part.center(), m_fh, ink);
        } else {
            // The sets follow the fixed sections, so taking off picker_first_set_section gives the
            // row that both the stickers and the installed sets are indexed by. A set is shown by
            // its first sticker, or by its initial as long as that can't be drawn.
            const auto row = static_cast<size_t>(section - picker_first_set_section);
            const StickerDocList* stickers = picker_set_stickers(row);
            const bool drawn = stickers && !stickers->documents.empty()
                               && img_draw_photo(port, centered_in(part, {m_glyph, m_glyph}), keep_transparency,
                                                 stickers->documents.front().key);
            if (!drawn)
                draw_set_initial(port, part, data.installed->sets[row].title.view(), current);
        }
    }
}

/// The first character of the set's title, on a disc of a sticker's size so that it stands for one.
void PickerPopup::draw_set_initial(RastPort& port, Rect part, std::string_view title, bool current) const {
    // The current part already has its pill as a ground, so the disc is only for the others.
    if (!current)
        draw_smooth_round_rect(port, centered_in(part, {m_glyph, m_glyph}), m_glyph / 2, Slot::field_bg);
    const FontScope bold(port, FSF_BOLD);
    // An untitled set gives an empty initial, and the size of a first character is asked only when
    // there is one.
    const std::string_view initial = title.substr(0, title.empty() ? 0 : first_character_size(title));
    draw_text_centered(port, part, initial, current ? Slot::selection_text : Slot::secondary);
}

void PickerPopup::draw_scroll_bar(RastPort& port) {
    const int grid_end = m_grid_left + m_grid_width;
    const Rect lane{grid_end, content_top(), m_width - grid_end - 1, content_height()};
    draw_fill_rect(port, lane, Slot::panel_bg);
    const std::optional<ScrollThumb> thumb = scroll_thumb();
    if (!thumb)
        return;
    // Held, it is wider and darker.
    if (m_dragging)
        draw_smooth_round_rect(port, {m_grid_width + m_s(3), thumb->top, m_s(6), thumb->height}, m_s(3),
                               Slot::secondary);
    else
        draw_smooth_round_rect(port, {m_grid_width + m_s(thumb_inset), thumb->top, m_s(4), thumb->height}, m_s(2),
                               Slot::scroll_thumb);
}

// Puts the box on the side with more room, the right one on a tie, with its top level with the
// subject's. In an area from 0 to 1000, a subject from 300 to 500 and a gap of 4, there are 496 to
// the right and 296 to the left, so x is 504. A box 600 wide fits neither side and goes to x =
// 400, over the subject. It moves up to stay above the area's bottom, but not past its top.
Rect picker_box_beside(Rect subject, Size size, Rect area) {
    const int gap = desktop_scaled(4);
    const int room_right = area.right() - subject.right() - gap;
    const int room_left = subject.x - gap - area.x;
    const bool right_has_more = room_right >= room_left;
    int x = right_has_more ? subject.right() + gap : subject.x - gap - size.width;
    if (size.width > std::max(room_right, room_left)) // over the subject, at the area's edge on that side
        x = std::max(area.x, right_has_more ? area.right() - size.width : area.x);
    const int y = std::max(area.y, std::min(subject.y, area.bottom() - size.height));
    return {x, y, size.width, size.height};
}

// Sections set for an earlier picker are cleared before anything else, so they are gone even if
// this call returns early. Without an emoji callback or a window to the anchor, nothing opens.
void emojiwin_open_beside(mui::Area& anchor, Rect subject, const PickerCallbacks& callbacks) {
    emojiwin_set_sections(nullptr);
    if (!callbacks.emoji || !anchor.window())
        return;
    picker_kept.menu_choice = -1;
    PickerPopup picker(anchor, callbacks);
    // The anchor's box is counted from its window, so the window's origin is added to bring it to
    // the screen. The subject must be given in screen coordinates as well, as the two are compared
    // directly.
    const Rect area = anchor.box().translated(anchor.window()->box().origin());
    picker.run_in(picker_box_beside(subject, picker.size(), area));
}

void emojiwin_open(mui::Area& anchor, Point corner, const PickerCallbacks& callbacks) {
    emojiwin_set_sections(nullptr);
    if (!callbacks.emoji || !anchor.window())
        return;
    // Cleared before the picker runs, so a choice left by an earlier one isn't taken for an answer
    // from this one.
    picker_kept.menu_choice = -1;
    PickerPopup picker(anchor, callbacks);
    picker.run(corner);
}
