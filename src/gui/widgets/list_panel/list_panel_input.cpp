#include "gui/widgets/list_panel/list_panel.h"

namespace {

constexpr int rows_per_notch = 2;

bool is_draggable(const ListPanelEntry& entry) {
    return entry.has(entry.kind == ListKind::progress ? ProgressFlag::drag_handle : ListFlag::draggable);
}

} // namespace

int32_t ListPanel::entry_at(Point mouse) const {
    const bool is_inside = inner_box().contains(mouse) && draw_point_in_object(*this, mouse);
    return is_inside ? m_rows.entry_at(mouse - origin()) : no_entry;
}

void ListPanel::listen_as_needed() {
    const bool follows_pointer = m_hover || m_dragged != no_entry || m_slider != no_entry;
    listen(IDCMP_MOUSEBUTTONS | (m_fit_content ? 0 : IDCMP_RAWKEY) | (follows_pointer ? IDCMP_MOUSEMOVE : 0));
}

void ListPanel::end_drag() {
    m_dragged = no_entry;
    m_slider = no_entry;
    listen_as_needed();
}

mui::EventResult ListPanel::handle_event(const IntuiMessage& message) {
    const bool is_dragging = m_dragged != no_entry || m_slider != no_entry;
    const bool is_inside = inner_box().contains(message.mouse);
    if (message.kind != IDCMP_RAWKEY)
        update_hover(message.mouse);

    if (message.is_move() && m_slider != no_entry) {
        drag_slider(message.mouse.x);
    } else if (message.is_move() && m_dragged != no_entry) {
        drag_entry(message.mouse);
    } else if (message.is_button(SELECTUP) && is_dragging) {
        end_drag();
    } else if (message.wheel() != 0 && is_inside) {
        scroll_to(m_scroll + message.wheel() * rows_per_notch * m_rows.metrics().row_height);
        update_hover(message.mouse);
    } else if (message.is_button(SELECTDOWN) && is_inside) {
        press(message.mouse);
    } else {
        return mui::EventResult::pass;
    }
    return mui::EventResult::eat;
}

void ListPanel::context_menu_build(Point mouse) {
    if (const int32_t index = entry_at(mouse); index != no_entry && row_kind(entry(index)->kind).has_context)
        report(index, ListEvent::context);
}

void ListPanel::update_hover(Point mouse) {
    int32_t index = m_hover && m_dragged == no_entry ? entry_at(mouse) : no_entry;
    if (index != no_entry && !row_kind(entry(index)->kind).hovers)
        index = no_entry;
    if (index == m_hovered)
        return;
    redraw_entry(std::exchange(m_hovered, index));
    redraw_entry(index);
}

void ListPanel::press(Point mouse) {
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
    listen_as_needed();
    report(index, hit->event);
}

/// Returns whether the slider's stop changed.
bool ListPanel::move_slider(int32_t index, int x) {
    const ListFlags flags = entry(index)->flags;
    const int stop = slider_stop_at(row(index), x);
    if (stop == SliderFlag::stop_of(flags))
        return false;
    set_flags(index, (flags & ~SliderFlag::stop_mask(flags)) | stop, std::nullopt);
    return true;
}

void ListPanel::drag_slider(int x) {
    const auto is_held_slider = [this](int32_t index) {
        return entry(index) && entry(index)->kind == ListKind::slider && entry(index)->data == m_slider_id;
    };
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
    if (entry(target)->kind != dragged->kind || !is_draggable(*entry(target)))
        return;
    m_rows.move(m_dragged, target);
    m_reorder_from = std::exchange(m_dragged, target);
    m_reorder_to = target;
    lay_out();
    set(MUIA_ListPanel_ReorderCount, m_reorder_count + 1);
}

void ListPanel::report(int32_t index, ListEvent event) {
    m_event_entry = index;
    m_event_kind = event;
    set(MUIA_ListPanel_EventCount, m_event_count + 1);
}
