/*
 * Turns pointer, wheel and key messages into actions on rows. `handle_event` first brings the
 * hovered row up to date, then hands a message to the drag under way, the wheel, a button press or
 * the cursor keys. Clicks and the Return key end in `press`, which asks the row's kind what was
 * hit, applies the effect and calls `report`. A drag lives in `m_slider` or `m_dragged` between
 * messages, and `listen_as_needed` has to run after either changes, since it decides whether mouse
 * moves arrive at all.
 */
#include "gui/widgets/list_panel/list_panel.h"

namespace {

constexpr int rows_per_notch = 2;

// Progress rows mark their handle with a flag of their own, so the flag to test depends on the
// kind.
bool is_draggable(const ListPanelEntry& entry) {
    return entry.has(entry.kind == ListKind::progress ? ProgressFlag::drag_handle : ListFlag::draggable);
}

} // namespace

// The panel's origin is subtracted because `m_rows` looks entries up in the list's own
// coordinates. A point outside the inner box, or one that `draw_point_in_object` rejects, gives
// `no_entry`.
int32_t ListPanel::entry_at(Point mouse) const {
    const bool is_inside = inner_box().contains(mouse) && draw_point_in_object(*this, mouse);
    return is_inside ? m_rows.entry_at(mouse - origin()) : no_entry;
}

void ListPanel::listen_as_needed() {
    const bool follows_pointer = m_hover || m_dragged != no_entry || m_slider != no_entry;
    listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | (follows_pointer ? IDCMP_MOUSEMOVE : 0));
}

void ListPanel::end_drag() {
    m_dragged = no_entry;
    m_slider = no_entry;
    listen_as_needed();
}

mui::EventResult ListPanel::handle_event(const IntuiMessage& message) {
    const bool is_dragging = m_dragged != no_entry || m_slider != no_entry;
    const bool is_inside = inner_box().contains(message.mouse);
    // Key messages leave the hovered row as it is.
    if (message.kind != IDCMP_RAWKEY)
        update_hover(message.mouse);

    // Drags come before the tests of `is_inside`, so a slider goes on following the pointer when
    // it leaves the panel.
    if (message.is_move() && m_slider != no_entry) {
        drag_slider(message.mouse.x);
    } else if (message.is_move() && m_dragged != no_entry) {
        drag_entry(message.mouse);
    } else if (message.is_button(SELECTUP) && is_dragging) {
        end_drag();
    } else if (message.wheel() != 0 && is_inside && !m_fit_content) { // one that fits its rows leaves the wheel alone
        scroll_to(m_scroll + message.wheel() * rows_per_notch * m_rows.metrics().row_height);
        // Scrolling moves the rows under a pointer that stands still, so the hovered row has to be
        // looked up again.
        update_hover(message.mouse);
    } else if (message.is_button(SELECTDOWN) && is_inside) {
        press_down(message.mouse);
    } else if (message.is_button(SELECTUP) && m_armed != no_entry) {
        // A row acts when the button is released over it, as a push button does; a slider or a handle goes at once.
        if (entry_at(message.mouse) == std::exchange(m_armed, no_entry))
            press(m_armed_at);
    } else if (!message.is_key_down() || !is_active() || !handle_key(message)) {
        return mui::EventResult::pass;
    }
    return mui::EventResult::eat;
}

// The keyboard

void ListPanel::go_inactive() {
    // The exchange clears `m_key_row` before the redraw runs, so the old row is drawn without its
    // mark.
    redraw_entry(std::exchange(m_key_row, no_entry));
}

/// A row that a click acts on and that is not disabled or folded away.
bool ListPanel::is_key_row(int32_t index) const {
    const ListPanelEntry* found = entry(index);
    if (!found || found->has(ListFlag::disabled))
        return false;
    const Row placed = row(index);
    // Tests the centre of the row because Return and Space press that very point. `no_entry` has
    // been turned away above, as `entry` gives null for it.
    return placed.box.height > 0 && row_kind(found->kind).hit(placed, placed.box.center()).has_value();
}

/// Cursor keys move among the rows, Home and End go to the first and the last, Page Up and Down by a page; Return and
/// Space click the row that they reached. Keys that do nothing here go on to the window.
bool ListPanel::handle_key(const IntuiMessage& message) {
    if (message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND) || count() == 0)
        return false;
    if (message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER) || message.is_key(RAWKEY_SPACE)) {
        if (!is_key_row(m_key_row))
            return false;
        press(row(m_key_row).box.center());
        return true;
    }
    // Starts at `index` itself and walks by `step` past rows that can't be reached; `no_entry`
    // means that none is left in that direction.
    const auto first_from = [this](int32_t index, int step) {
        for (; index >= 0 && index < count(); index += step) {
            if (is_key_row(index))
                return index;
        }
        return no_entry;
    };
    const bool has_row = m_key_row != no_entry;
    int32_t target = no_entry;
    if (message.is_key(RAWKEY_DOWN)) {
        target = first_from(has_row ? m_key_row + 1 : 0, 1);
    } else if (message.is_key(RAWKEY_UP)) {
        target = first_from(has_row ? m_key_row - 1 : count() - 1, -1);
    } else if (message.is_key(RAWKEY_HOME)) {
        target = first_from(0, 1);
    } else if (message.is_key(RAWKEY_END)) {
        target = first_from(count() - 1, -1);
    } else if (message.is_key(RAWKEY_PAGE_DOWN) || message.is_key(RAWKEY_PAGE_UP)) {
        const int step = message.is_key(RAWKEY_PAGE_DOWN) ? 1 : -1;
        // At least 1, so that the key still moves in a panel lower than one row. With a height of
        // 200 and rows of 40 a page is 5 rows: from row 3 of 20, Page Down lands on 8.
        const int page = std::max(inner_box().height / std::max(m_rows.metrics().row_height, 1), 1);
        const int32_t landing = std::clamp((has_row ? m_key_row : 0) + step * page, 0, count() - 1);
        target = first_from(landing, step);
        // If everything from the landing row onwards is disabled or folded, the nearest usable row
        // on the other side is taken.
        if (target == no_entry)
            target = first_from(landing, -step);
    } else {
        return false;
    }
    // At an end the row stays where it is.
    if (target != no_entry)
        move_key_row(target);
    return true;
}

void ListPanel::move_key_row(int32_t index) {
    redraw_entry(std::exchange(m_key_row, index));
    if (index == no_entry)
        return;
    // Without an origin the box is in list coordinates, which together with the end margin compare
    // directly with `m_scroll`. The panel scrolls just far enough: at scroll 0 and a height of
    // 200, a row from 190 to 230 scrolls to 30.
    const Rect reached = m_rows.row(index).box;
    const int top = end_margin() + reached.y;
    if (top < m_scroll)
        scroll_to(top);
    else if (top + reached.height > m_scroll + inner_box().height)
        scroll_to(top + reached.height - inner_box().height);
    redraw_entry(index);
}

void ListPanel::context_menu_build(Point mouse) {
    if (const int32_t index = entry_at(mouse); index != no_entry && row_kind(entry(index)->kind).has_context)
        report(index, ListEvent::context);
}

void ListPanel::update_hover(Point mouse) {
    // While an entry is dragged no row counts as hovered.
    int32_t index = m_hover && m_dragged == no_entry ? entry_at(mouse) : no_entry;
    if (index != no_entry && !row_kind(entry(index)->kind).hovers)
        index = no_entry;
    // Mouse moves within one row end here and cause no redraw.
    if (index == m_hovered)
        return;
    redraw_entry(std::exchange(m_hovered, index));
    redraw_entry(index);
}

void ListPanel::press_down(Point mouse) {
    m_armed = no_entry;
    const int32_t index = entry_at(mouse);
    const OptionalHit hit = index != no_entry ? row_kind(entry(index)->kind).hit(row(index), mouse) : std::nullopt;
    // These two must start while the button is still down, or there would be no drag to follow.
    // They leave `m_armed` empty, so the release only ends the drag.
    if (hit && (hit->effect == RowHit::Effect::slide || hit->effect == RowHit::Effect::drag))
        return press(mouse);
    m_armed = hit ? index : no_entry;
    m_armed_at = mouse;
}

void ListPanel::press(Point mouse) {
    // Drops any earlier drag first; the switch below may then start a new one.
    end_drag();
    const int32_t index = entry_at(mouse);
    const OptionalHit hit = index != no_entry ? row_kind(entry(index)->kind).hit(row(index), mouse) : std::nullopt;
    if (!hit)
        return;
    switch (hit->effect) {
    case RowHit::Effect::none:
        break;
    case RowHit::Effect::fold:
        set_flags(index, entry(index)->flags ^ ListFlag::expanded, std::nullopt);
        break;
    case RowHit::Effect::select_all:
        m_rows.select_all(index);
        lay_out();
        break;
    case RowHit::Effect::slide:
        m_slider = index;
        m_slider_id = entry(index)->data;
        move_slider(index, mouse.x);
        break;
    case RowHit::Effect::drag:
        m_dragged = index;
        break;
    }
    // Must follow the switch: mouse moves are asked for only once `m_slider` or `m_dragged` is
    // set.
    listen_as_needed();
    report(index, hit->event);
}

/// Returns whether the slider's stop changed.
bool ListPanel::move_slider(int32_t index, int x) {
    const ListFlags flags = entry(index)->flags;
    const int stop = slider_stop_at(row(index), x);
    // Moves between two stops change nothing, so `drag_slider` reports once per stop and not once
    // per mouse move.
    if (stop == SliderFlag::stop_of(flags))
        return false;
    set_flags(index, (flags & ~SliderFlag::stop_mask(flags)) | stop, std::nullopt);
    return true;
}

void ListPanel::drag_slider(int x) {
    const auto is_held_slider = [this](int32_t index) {
        return entry(index) && entry(index)->kind == ListKind::slider && entry(index)->data == m_slider_id;
    };
    // A refill during the drag may have shifted the rows. If the slider was at 7 and a row was
    // added before it, index 7 no longer matches and the search from 0 finds it at 8 by its data.
    // If it is gone, the move is ignored.
    int32_t index = is_held_slider(m_slider) ? m_slider : 0;
    while (index < count() && !is_held_slider(index))
        ++index;
    if (index < count() && move_slider(index, x))
        report(index, ListEvent::entry);
}

void ListPanel::drag_entry(Point mouse) {
    const int32_t target = entry_at(mouse);
    const ListPanelEntry* dragged = entry(m_dragged);
    if (!dragged || target == no_entry || target == m_dragged)
        return;
    // Entries change places only with draggable ones of their own kind, so a drag can't carry one
    // past a heading into its place.
    if (entry(target)->kind != dragged->kind || !is_draggable(*entry(target)))
        return;
    m_rows.move(m_dragged, target);
    // The drag continues from the new place. Dragging entry 2 onto 4 reports from 2 to 4 and
    // leaves `m_dragged` at 4, so the next step starts there.
    m_reorder_from = std::exchange(m_dragged, target);
    m_reorder_to = target;
    lay_out();
    set(MUIA_ListPanel_ReorderCount, m_reorder_count + 1);
}

void ListPanel::report(int32_t index, ListEvent event) {
    // Entry and kind are stored before the count is set, because whoever is notified of the count
    // reads them.
    m_event_entry = index;
    m_event_kind = event;
    set(MUIA_ListPanel_EventCount, m_event_count + 1);
}
