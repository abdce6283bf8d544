#pragma once

#include "gui/draw/themed.h"

enum class TickKind : int32_t {
    none = 0,
    drag_handle = 1,
    round_button = 2,
    radio_off = 3,
    radio_on = 4,
    check_off = 5,
    check_on = 6,
};

/// The value of `MUIA_TickBox_Pressed` once the handle is let go.
inline constexpr int32_t tick_box_released = -1;

inline constexpr mui::Attribute<TickKind> MUIA_TickBox_Kind{0xC3560325};
/// Counts the clicks on anything but the drag handle.
inline constexpr mui::Attribute<int32_t> MUIA_TickBox_Clicked{0xC3560326};
/// The pointer's y in the window, when the drag handle is pressed and at every move while it is held.
inline constexpr mui::Attribute<int32_t> MUIA_TickBox_Pressed{0xC3560327};

/// A small square control. It only reports: its owner decides what it shows. Tab stops at a mark or a button, which
/// Space or Return then clicks.
class TickBox : public ThemedArea {
public:
    TickBox();
    void dispatch(mui::Request& request) override;

protected:
    void setup() override;
    void cleanup() override;
    void hide() override;
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void go_active() override { redraw(); }
    void go_inactive() override { redraw(); }

private:
    bool is_clickable() const { return m_kind != TickKind::none && m_kind != TickKind::drag_handle; }
    bool handle_key(const IntuiMessage& message);
    void draw_round_button(RastPort& port) const;
    void set_dragging(bool dragging);

    TickKind m_kind = TickKind::none;
    int32_t m_clicks = 0;
    int32_t m_drag_y = tick_box_released;
    mui::NotifyId m_on_activation = mui::NotifyId::none;
    bool m_dragging = false;
    bool m_held = false;
};
