#include "gui/widgets/editor/tick_box.h"

#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/widgets/editor/choice_marks.h"
#include "gui/widgets/editor/input_group.h"
#include "platform/desktop/mui/window.h"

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
    request.watched(MUIA_TickBox_Kind, m_kind, [this] {
        set_quietly(MUIA_CycleChain, is_clickable());
        redraw();
    });
    request.field(MUIA_TickBox_Clicked, m_clicks);
    request.field(MUIA_TickBox_Pressed, m_drag_y);
    ThemedArea::dispatch(request);
}

void TickBox::setup() {
    ThemedArea::setup();
    // A window that loses the pointer may never hear the release.
    m_on_activation = window()->on(MUIA_Window_Activate, false, [self = mui::Weak<TickBox>(this)] {
        if (self)
            self->m_held = false;
    });
}

void TickBox::cleanup() {
    set_dragging(false);
    m_held = false;
    window()->off(std::exchange(m_on_activation, mui::NotifyId::none));
    ThemedArea::cleanup();
}

void TickBox::hide() {
    m_held = false;
    ThemedArea::hide();
}

void TickBox::ask_min_max(mui::MinMax& size) {
    size.width.add_fixed(scaled(side));
    size.height.add_fixed(scaled(side));
}

void TickBox::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    // In a field it stands on the field's rounded box, which shows round it.
    if (const auto* field = dynamic_cast<const InputGroup*>(parent()))
        field->draw_beneath(port);
    else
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
        draw_round_button(port);
        break;
    case TickKind::radio_off:
    case TickKind::radio_on:
        draw_radio_mark(port, mark);
        break;
    case TickKind::check_off:
    case TickKind::check_on:
        draw_check_mark(port, mark, scaled(check_radius));
    }
    if (is_active() && is_clickable())
        draw_frame(port, inner_box(), Slot::accent_in, scaled(1));
}

void TickBox::draw_round_button(RastPort& port) const {
    const Rect disc = centered_in(inner_box(), {scaled(button_side), scaled(button_side)});
    draw_smooth_round_rect(port, disc, disc.width / 2, Slot::link);
    icon_draw_centered(port, Icon::tick_box_mark, disc.center(), scaled(button_icon_size), Slot::selection_text);
}

bool TickBox::handle_key(const IntuiMessage& message) {
    const bool clicks = message.is_key(RAWKEY_SPACE) || message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER);
    if (!clicks || !message.is_key_down() || !is_active() || !is_clickable()
        || message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND))
        return false;
    if (!message.holds(IEQUALIFIER_REPEAT) && !window()->is_asleep())
        set(MUIA_TickBox_Clicked, m_clicks + 1);
    return true;
}

mui::EventResult TickBox::handle_event(const IntuiMessage& message) {
    if (message.kind == IDCMP_RAWKEY)
        return handle_key(message) ? mui::EventResult::eat : mui::EventResult::pass;
    const bool is_inside = draw_point_in_object(*this, message.mouse);
    const bool is_pressed = message.is_button(SELECTDOWN) && is_inside;
    if (m_dragging && message.is_button(SELECTUP)) {
        set_dragging(false);
        set(MUIA_TickBox_Pressed, tick_box_released);
    } else if ((m_dragging && message.is_move()) || (is_pressed && m_kind == TickKind::drag_handle)) {
        set_dragging(true);
        set(MUIA_TickBox_Pressed, message.mouse.y);
    } else if (is_pressed && m_kind != TickKind::none) {
        // A click counts when the button comes up again over the box.
        m_held = true;
    } else if (m_held && message.is_button(SELECTUP)) {
        m_held = false;
        // A sleeping window takes no clicks; it hears the release only so that nothing stays held.
        if (!is_inside || window()->is_asleep())
            return mui::EventResult::pass;
        set(MUIA_TickBox_Clicked, m_clicks + 1);
    } else {
        if (message.is_button(SELECTDOWN) || message.is_button(MENUDOWN))
            m_held = false;
        return mui::EventResult::pass;
    }
    return mui::EventResult::eat;
}

void TickBox::set_dragging(bool dragging) {
    m_dragging = dragging;
    listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | (dragging ? IDCMP_MOUSEMOVE : 0), event_priority);
}
