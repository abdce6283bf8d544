#include "gui/widgets/editor/tick_box.h"

#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/widgets/editor/choice_marks.h"

namespace {

constexpr int side = 24;
constexpr int button_side = 20;
constexpr int button_icon_size = 12;
constexpr int mark_side = 18;
constexpr int mark_thickness = 2;
constexpr int check_radius = 3;
constexpr int event_priority = 1;

} // namespace

TickBox::TickBox() {
    paint_own_background();
    set_dragging(false);
}

void TickBox::dispatch(mui::Request& request) {
    request.watched(MUIA_TickBox_Kind, m_kind, [this] { redraw(); });
    request.field(MUIA_TickBox_Clicked, m_clicks);
    request.field(MUIA_TickBox_Pressed, m_drag_y);
    ThemedArea::dispatch(request);
}

void TickBox::cleanup() {
    set_dragging(false);
    ThemedArea::cleanup();
}

void TickBox::ask_min_max(mui::MinMax& size) {
    size.width.add_fixed(scaled(side));
    size.height.add_fixed(scaled(side));
}

void TickBox::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    draw_fill_rect(port, box(), Slot::panel_bg);
    const int even_side = scaled(mark_side) & ~1;
    const ChoiceMark mark{.box = centered_in(inner_box(), {even_side, even_side}),
                          .thickness = scaled(mark_thickness),
                          .is_on = m_kind == TickKind::radio_on || m_kind == TickKind::check_on};
    switch (m_kind) {
    case TickKind::none:
        return;
    case TickKind::drag_handle:
        return icon_draw_centered(port, Icon::drag_handle, inner_box().center(), font().height(), Slot::secondary);
    case TickKind::round_button:
        return draw_round_button(port);
    case TickKind::radio_off:
    case TickKind::radio_on:
        return draw_radio_mark(port, mark);
    case TickKind::check_off:
    case TickKind::check_on:
        return draw_check_mark(port, mark, scaled(check_radius));
    }
}

void TickBox::draw_round_button(RastPort& port) const {
    const Rect disc = centered_in(inner_box(), {scaled(button_side), scaled(button_side)});
    draw_smooth_round_rect(port, disc, disc.width / 2, Slot::link);
    icon_draw_centered(port, Icon::tick_box_mark, disc.center(), scaled(button_icon_size), Slot::selection_text);
}

mui::EventResult TickBox::handle_event(const IntuiMessage& message) {
    const bool is_pressed = message.is_button(SELECTDOWN) && draw_point_in_object(*this, message.mouse);
    if (m_dragging && message.is_button(SELECTUP)) {
        set_dragging(false);
        set(MUIA_TickBox_Pressed, tick_box_released);
    } else if ((m_dragging && message.is_move()) || (is_pressed && m_kind == TickKind::drag_handle)) {
        set_dragging(true);
        set(MUIA_TickBox_Pressed, message.mouse.y);
    } else if (is_pressed && m_kind != TickKind::none) {
        set(MUIA_TickBox_Clicked, m_clicks + 1);
    } else {
        return mui::EventResult::pass;
    }
    return mui::EventResult::eat;
}

void TickBox::set_dragging(bool dragging) {
    m_dragging = dragging;
    listen(dragging ? IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE : IDCMP_MOUSEBUTTONS, event_priority);
}
