/*
 * Handles input, scrolling and redraws for a set of folder tabs, while TabLayout does the geometry
 * and FolderTabs_DrawAll the painting. A fresh TabLayout is built from the state whenever
 * positions are needed, so a change to the tabs or the scroll offset counts from the next layout
 * on. Picking a tab goes through the MUIA_FolderTabs_Tabs attribute, and other clicks raise
 * counters that the application can watch. Mouse events pass through handle_event, which gives a
 * running thumb drag precedence over all else.
 */
#include "gui/chat/tabs/folder_tabs.h"

#include "gui/chat/common/report_counter.h"
#include "gui/chat/tabs/tab_painter.h"
#include "gui/draw/draw_buffer.h"
#include "gui/draw/shapes.h"
#include "platform/desktop/mui/window.h"

#include <algorithm>

namespace {

// Mouse moves are left out, as they matter just while the thumb is dragged; press adds them and
// end_drag takes them away.
constexpr IdcmpFlags usual_events = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY;
/// The thumb is thin, so it can be grabbed this far from the column's edge.
constexpr int thumb_reach = 15;

} // namespace

// Extends TabSet, so that the state itself can be handed to TabLayout and to the painter.
struct FolderTabs::State : TabSet {
    struct ThumbDrag {
        int start_y;
        int start_scroll;
    };

    /// The buttons of the column: they act when the mouse button comes up again over the one pressed.
    enum class Button { none, edit, settings };

    // While this is set, handle_event sends all messages to drag_thumb.
    std::optional<ThumbDrag> drag;
    Button held = Button::none;
    mui::NotifyId on_activation = mui::NotifyId::none;
    std::optional<int> changed_tab; ///< During a redraw of that tab alone.
    DrawBuffer buffer;
    int32_t edit_clicks = 0;
    int32_t settings_clicks = 0;
    int32_t menu_clicks = 0;
    int32_t tab_menu_requests = 0;
    int32_t menu_tab = no_folder_tab;
    std::optional<int> keyed; ///< The tab of a grid that the keys are on, while it has the keyboard.
};

FolderTabs::FolderTabs() : m_state(std::make_unique<State>()) {
    paint_own_background();
    listen(usual_events);
    set_quietly(MUIA_ContextMenu, true);
}

FolderTabs::~FolderTabs() = default;

void FolderTabs::dispatch(mui::Request& request) {
    State& state = *m_state;
    request.watched(MUIA_FolderTabs_Tabs, state.selected, [this] { reveal_selection(); });
    request.field(MUIA_FolderTabs_Vertical, state.vertical);
    // A grid can be worked by keys, so it joins the window's Tab cycle; a strip or a column stays
    // out.
    request.watched(MUIA_FolderTabs_Columns, state.columns,
                    [this] { set_quietly(MUIA_CycleChain, m_state->arrangement() == TabArrangement::grid); });
    request.field(MUIA_FolderTabs_EditText, state.edit_label);
    request.field(MUIA_FolderTabs_SettingsText, state.settings_label);
    request.field(MUIA_FolderTabs_MenuButton, state.has_menu_button);
    request.field(MUIA_FolderTabs_EditClicked, state.edit_clicks);
    request.field(MUIA_FolderTabs_SettingsClicked, state.settings_clicks);
    request.field(MUIA_FolderTabs_MenuClicked, state.menu_clicks);
    request.field(MUIA_FolderTabs_MenuChoice, state.tab_menu_requests);
    request.getter(MUIA_FolderTabs_MenuTab, [&] { return state.menu_tab; });
    request.method(MUIM_FolderTabs_SetTabs, [this](std::span<const FolderTab> tabs) { set_tabs(tabs); });
    request.method(MUIM_FolderTabs_SetBadge,
                   [this](int32_t index, int32_t count, bool muted) { set_badge(index, count, muted); });
    ThemedArea::dispatch(request);
}

TabLayout FolderTabs::tab_layout() const {
    return {*m_state, font(), inner_box().size()};
}

void FolderTabs::set_tabs(std::span<const FolderTab> tabs) {
    State& state = *m_state;
    // Measured before the tabs are replaced, to tell below whether the new names need another
    // column width. Before setup there is no layout to compare, so 0 stands in.
    const int width_before = is_set_up() ? tab_layout().FolderTabs_ColumnWidth() : 0;
    state.tabs.clear();
    // Tabs past `most_folder_tabs` are dropped.
    for (const FolderTab& tab : tabs.first(std::min(tabs.size(), most_folder_tabs)))
        state.tabs.push_back({tab});
    if (state.selected >= state.count())
        state.selected = 0;
    state.scroll = 0;
    // A grid's height follows its number of tabs and a column's width its longest word, so these
    // may need a new layout of the window. Otherwise drawing again is enough.
    if (is_set_up() && (state.columns > 0 || tab_layout().FolderTabs_ColumnWidth() != width_before))
        relayout();
    else
        redraw();
}

void FolderTabs::set_badge(int32_t index, int32_t count, bool muted) {
    State& state = *m_state;
    if (index < 0 || index >= state.count())
        return;
    BadgedTab& tab = state.tabs[index];
    if (tab.count == count && tab.muted == muted)
        return;
    tab.count = count;
    tab.muted = muted;
    // In the strip a badge moves the tabs after it.
    if (state.arrangement() == TabArrangement::column)
        state.changed_tab = index;
    // draw reads `changed_tab` during this call. Resetting it afterwards makes later redraws paint
    // the whole area again.
    redraw(MADF_DRAWUPDATE);
    state.changed_tab.reset();
}

void FolderTabs::reveal_selection() {
    if (!is_shown())
        return;
    // The offset may lie between two resting places or past the end; draw brings it to a valid
    // one.
    m_state->scroll = tab_layout().scroll_revealing(m_state->selected);
    redraw();
}

void FolderTabs::scroll_to(int offset) {
    // Snapping comes before the comparison, so small thumb moves that end at the same entry cause
    // no redraw. With entries 62 high, offsets 40 and 70 both rest at 62.
    offset = tab_layout().rest_near(offset);
    if (std::exchange(m_state->scroll, offset) != offset)
        redraw();
}

void FolderTabs::ask_min_max(mui::MinMax& size) {
    tab_layout().add_size_to(size);
}

void FolderTabs::setup() {
    ThemedArea::setup();
    // A window that loses the pointer may never hear the release.
    m_state->on_activation = window()->on(MUIA_Window_Activate, false, [self = mui::Weak<FolderTabs>(this)] {
        if (self)
            self->m_state->held = State::Button::none;
    });
}

void FolderTabs::cleanup() {
    m_state->held = State::Button::none;
    // The exchange leaves no stale id behind, and the next setup asks for a new notification.
    window()->off(std::exchange(m_state->on_activation, mui::NotifyId::none));
    ThemedArea::cleanup();
}

void FolderTabs::hide() {
    // Also stops listening for mouse moves, which would otherwise go on while the area is hidden.
    end_drag();
    m_state->held = State::Button::none;
    draw_buffer_free(m_state->buffer);
}

void FolderTabs::draw(mui::DrawKind kind) {
    ThemedArea::draw(kind);
    State& state = *m_state;
    const Rect area = inner_box();
    if (area.empty())
        return;
    // The area may have shrunk or the tabs changed since the offset was set. Entries take in the
    // offset when a layout is built, so the layout for painting is made after this correction.
    state.scroll = tab_layout().rest_near(state.scroll);
    const TabLayout layout = tab_layout();
    const auto paint = [&](RastPort& port, Rect box) {
        FolderTabs_DrawAll(state, layout, state.drag ? ThumbState::held : ThumbState::resting, port, box);
    };
    if (kind == MADF_DRAWOBJECT || !state.changed_tab) {
        draw_buffered(rast_port(), area, state.buffer, automatic_buffering, paint);
        // The ring goes on top of the finished picture. The tabs may have been replaced by fewer
        // since the ring was placed, hence the check of the index.
        if (state.keyed && *state.keyed < static_cast<int>(layout.entries().size()))
            draw_frame(rast_port(), layout.entries()[*state.keyed].translated(area.origin()), Slot::accent_in, 2);
        return;
    }
    // Paints everything, but clipped to the one tab whose badge changed. This happens just in a
    // column, so the grid's ring needs no thought here.
    const ClipScope clipped(rast_port(),
                            layout.entries()[*state.changed_tab].translated(area.origin()).intersected(area));
    paint(rast_port(), area);
}

void FolderTabs::go_active() {
    // The test for no tabs also protects the clamp below, whose upper bound would be -1.
    if (m_state->arrangement() != TabArrangement::grid || m_state->count() == 0)
        return;
    // With no tab selected, the index is -1 and the ring starts on the first tab.
    m_state->keyed = std::clamp(m_state->selected, 0, m_state->count() - 1);
    redraw();
}

void FolderTabs::go_inactive() {
    if (std::exchange(m_state->keyed, std::nullopt))
        redraw();
}

bool FolderTabs::handle_key(const IntuiMessage& message) {
    State& state = *m_state;
    if (!state.keyed || !is_active() || message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND))
        return false;
    const int columns = std::max(state.columns, 1);
    const struct {
        uint16_t key;
        int step;
    } steps[] = {{RAWKEY_LEFT, -1}, {RAWKEY_RIGHT, 1}, {RAWKEY_UP, -columns}, {RAWKEY_DOWN, columns}};
    for (const auto& [key, step] : steps) {
        if (message.is_key(key)) {
            // Up and Down stay in the tab's column; Left and Right stop at the ends.
            const int moved = *state.keyed + step;
            if (moved >= 0 && moved < state.count())
                state.keyed = moved;
            redraw();
            return true;
        }
    }
    if (message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER) || message.is_key(RAWKEY_SPACE)) {
        // A key held down does not pick again, and picking the selected tab reports nothing.
        if (!message.holds(IEQUALIFIER_REPEAT) && *state.keyed != state.selected)
            set(MUIA_FolderTabs_Tabs, *state.keyed);
        redraw();
        return true;
    }
    return false;
}

mui::EventResult FolderTabs::handle_event(const IntuiMessage& message) {
    if (m_state->drag)
        return drag_thumb(message);
    // The wheel arrives as key presses too, so those are let through to the scrolling below.
    if (message.is_key_down() && message.wheel() == 0)
        return handle_key(message) ? mui::EventResult::eat : mui::EventResult::pass;
    const bool is_inside = visible_box().intersected(inner_box()).contains(message.mouse);
    // Tested before the pointer's place, so that a release outside the area still clears the held
    // button.
    if (message.is_button(SELECTUP) && m_state->held != State::Button::none)
        return release(message.mouse, is_inside) ? mui::EventResult::eat : mui::EventResult::pass;
    // A new press of either button drops an earlier one whose release was not heard.
    if (message.is_button(SELECTDOWN) || message.is_button(MENUDOWN))
        m_state->held = State::Button::none;
    if (!is_inside)
        return mui::EventResult::pass;
    if (message.is_button(SELECTDOWN))
        press(message.mouse);
    else if (message.wheel() != 0 && m_state->arrangement() != TabArrangement::grid)
        scroll_to(tab_layout().scroll_by_wheel(m_state->scroll, message.wheel()));
    else
        return mui::EventResult::pass;
    return mui::EventResult::eat;
}

void FolderTabs::press(Point mouse) {
    State& state = *m_state;
    const TabLayout layout = tab_layout();
    // The layout counts from the corner of the inner box, so the mouse position is made relative
    // to it.
    const Point point = mouse - inner_box().origin();
    const Rect thumb = layout.FolderTabs_ScrollThumb();
    const Rect grip{inner_box().width - scaled(thumb_reach), thumb.y, scaled(thumb_reach), thumb.height};
    const std::optional<int> entry = layout.entry_at(point);

    // The order settles overlaps: the fixed buttons come first, then the grip, which reaches over
    // the entries beside the thumb, and the entries last. The menu button and the tabs act on the
    // press, the settings and edit buttons on the release.
    if (layout.settings_area().contains(point)) {
        state.held = State::Button::settings;
    } else if (layout.menu_area().contains(point)) {
        raise_counter(*this, MUIA_FolderTabs_MenuClicked);
    } else if (grip.contains(point)) {
        state.drag = {mouse.y, state.scroll};
        listen(usual_events | IDCMP_MOUSEMOVE);
        redraw();
    } else if (entry == state.count()) {
        state.held = State::Button::edit;
    } else if (entry && *entry != state.selected) {
        set(MUIA_FolderTabs_Tabs, *entry);
    }
}

bool FolderTabs::release(Point mouse, bool is_inside) {
    State& state = *m_state;
    // Cleared first, so that each way out of here leaves nothing held.
    const State::Button held = std::exchange(state.held, State::Button::none);
    // A sleeping window takes no clicks; it hears the release only so that nothing stays held.
    if (!is_inside || window()->is_asleep())
        return false;
    const TabLayout layout = tab_layout();
    const Point point = mouse - inner_box().origin();
    const bool is_on_settings = layout.settings_area().contains(point);
    if (held == State::Button::settings && is_on_settings)
        raise_counter(*this, MUIA_FolderTabs_SettingsClicked);
    else if (held == State::Button::edit && !is_on_settings && !layout.menu_area().contains(point)
             && layout.entry_at(point) == state.count())
        raise_counter(*this, MUIA_FolderTabs_EditClicked);
    else
        return false;
    return true;
}

mui::EventResult FolderTabs::drag_thumb(const IntuiMessage& message) {
    const State::ThumbDrag drag = *m_state->drag;
    // Reckons from where the drag began rather than from the last move, so that rounding and
    // snapping do not add up.
    if (message.is_move())
        scroll_to(drag.start_scroll + tab_layout().scroll_for_thumb(message.mouse.y - drag.start_y));
    if (!message.is_button(SELECTUP))
        return mui::EventResult::pass;
    end_drag();
    redraw();
    return mui::EventResult::eat;
}

void FolderTabs::end_drag() {
    m_state->drag.reset();
    listen(usual_events);
}

void FolderTabs::context_menu_build(Point mouse) {
    const std::optional<int> entry = tab_layout().entry_at(mouse - inner_box().origin());
    // The edit entry has no menu, and neither have the tabs of a grid.
    if (!entry || *entry >= m_state->count() || m_state->arrangement() == TabArrangement::grid)
        return;
    // Set before the counter goes up, so that whoever is told of the click can read which tab it
    // was.
    m_state->menu_tab = *entry;
    push([this] { raise_counter(*this, MUIA_FolderTabs_MenuChoice); });
}
