/*
 * Draws a scroll bar and turns presses and drags into a new `MUIA_Prop_First`. The thumb's place
 * is computed afresh from entries, visible part and first position whenever it is drawn or hit, so
 * nothing has to be kept in step. User scrolling passes through `scroll_to`, which sets the
 * attribute and thereby triggers the redraw and informs observers. `m_drag` exists only during a
 * drag and also selects the thumb's look.
 */
#include "gui/widgets/scroll/scroll_bar.h"

#include "gui/draw/shapes.h"

#include <algorithm>

namespace {

constexpr int bar_width = 10;
constexpr int track_margin = 3;
constexpr int shortest_thumb = 20;
constexpr int thumb_width = 4;
constexpr int dragged_thumb_width = 6;

} // namespace

ScrollBar::ScrollBar() {
    paint_all_of_inner_box();
    listen(IDCMP_MOUSEBUTTONS);
}

void ScrollBar::dispatch(mui::Request& request) {
    const auto update = [this] { redraw(MADF_DRAWUPDATE); };
    request.watched(MUIA_Prop_Entries, m_entries, update);
    request.watched(MUIA_Prop_Visible, m_visible, update);
    request.watched(MUIA_Prop_First, m_first, update);
    request.watched(MUIA_ScrollBar_Background, m_background_slot, update);
    request.watched(MUIA_ScrollBar_HeaderHeight, m_header_height, update);
    request.watched(MUIA_ScrollBar_Divider, m_divider, update);
    ThemedArea::dispatch(request);
}

void ScrollBar::cleanup() {
    // Ends a drag whose button release would no longer arrive here.
    set_drag(std::nullopt);
    ThemedArea::cleanup();
}

void ScrollBar::ask_min_max(mui::MinMax& size) {
    size.width.add_fixed(scaled(bar_width));
    size.height.add_stretching(scaled(shortest_thumb + 2 * track_margin));
}

Rect ScrollBar::track() const {
    const Rect area = inner_box();
    return Rect::from_edges(area.x, area.y + m_header_height, area.right(), area.bottom())
        .inset(0, scaled(track_margin));
}

Rect ScrollBar::thumb() const {
    const Rect room = track();
    if (range() <= 0 || m_entries <= 0 || room.empty())
        return {};
    // With 1000 entries, 250 visible and a track of 400 pixels, the thumb is 100 long; at first
    // position 375 of 750 it sits 375 * 300 / 750 = 150 down. The products are 64-bit, as they can
    // exceed an `int`.
    const auto share = static_cast<int>(int64_t{room.height} * m_visible / m_entries);
    const int length = std::min(std::max(share, scaled(shortest_thumb)), room.height);
    // `m_first` is stored as it was set, so it is clamped here to keep the thumb on the track.
    const auto offset = static_cast<int>(int64_t{std::clamp(m_first, 0, range())} * (room.height - length) / range());
    const int width = scaled(m_drag ? dragged_thumb_width : thumb_width);
    return {room.x + (room.width - width) / 2, room.y + offset, width, length};
}

void ScrollBar::set_backdrop(Backdrop backdrop) {
    m_backdrop = std::move(backdrop);
    redraw(MADF_DRAWUPDATE);
}

void ScrollBar::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    if (!m_backdrop || !m_backdrop(port, box()))
        draw_fill_rect(port, box(), m_background_slot);
    if (m_header_height > 0)
        draw_header(port);
    const Rect knob = thumb();
    draw_fill_round_rect(port, knob, knob.width / 2, m_drag ? Slot::secondary : Slot::scroll_thumb);
}

void ScrollBar::draw_header(RastPort& port) const {
    const Rect band{box().x, box().y, box().width, m_header_height};
    draw_fill_rect(port, band, Slot::top_bar_bg);
    draw_fill_rect(port, {band.x, band.bottom() - 1, band.width, 1}, Slot::divider);
    if (m_divider > 0 && m_divider < m_header_height)
        draw_fill_rect(port, {band.x, band.y + m_divider, band.width, 1}, Slot::divider);
}

mui::EventResult ScrollBar::handle_event(const IntuiMessage& message) {
    // Presses on the header band are passed on; a running drag is followed wherever the mouse
    // goes.
    const bool is_on_track = box().contains(message.mouse) && message.mouse.y >= box().y + m_header_height;
    if (m_drag && message.is_move())
        drag_to(message.mouse.y);
    else if (m_drag && message.is_button(SELECTUP))
        set_drag(std::nullopt);
    else if (!m_drag && message.is_button(SELECTDOWN) && is_on_track)
        press(message.mouse.y);
    else
        return mui::EventResult::pass;
    return mui::EventResult::eat;
}

void ScrollBar::press(int y) {
    const Rect knob = thumb();
    if (knob.empty())
        return;
    // Beside the thumb, a press moves by one visible page towards the mouse.
    if (y < knob.y)
        scroll_to(int64_t{m_first} - m_visible);
    else if (y >= knob.bottom())
        scroll_to(int64_t{m_first} + m_visible);
    else
        set_drag(Drag{.start_y = y, .start_first = m_first});
}

void ScrollBar::drag_to(int y) {
    const int travel = track().height - thumb().height;
    // Counts from where the drag began, so rounding does not add up over many moves. With a range
    // of 750 and 300 pixels of travel, 30 pixels move 75 entries.
    if (range() > 0 && travel > 0)
        scroll_to(m_drag->start_first + int64_t{range()} * (y - m_drag->start_y) / travel);
}

void ScrollBar::set_drag(std::optional<Drag> drag) {
    m_drag = drag;
    listen(drag ? IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE : IDCMP_MOUSEBUTTONS);
    redraw(MADF_DRAWUPDATE);
}

void ScrollBar::scroll_to(int64_t first) {
    // The range must not be negative, as `std::clamp` needs ordered bounds. `press` and `drag_to`
    // ensure this by stopping when there is nothing to scroll.
    const auto allowed = static_cast<int32_t>(std::clamp<int64_t>(first, 0, range()));
    if (allowed != m_first)
        set(MUIA_Prop_First, allowed);
}
