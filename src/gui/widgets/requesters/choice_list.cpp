/*
 * Shows the items on a drum that keys, the wheel, clicks and drags turn. Input changes
 * `m_position`, a fractional index, and drawing and chosen() read it. Keys, the wheel and clicks
 * go through turn_to(), which lets the timer call tick() until the target is reached; a drag moves
 * the position directly and uses turn_to() at its end to settle on a whole row. While the drum
 * turns, chosen() gives the entry that is just passing the middle.
 */
#include "gui/widgets/requesters/choice_list.h"

#include "gui/draw/color.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int drum_side = 200;
constexpr int entry_height = 40;
constexpr int frame_thickness = 2;
/// An entry at the very edge keeps this share of its height.
constexpr double flattest = 0.2;
/// Few, since each takes a pen of a palette screen.
constexpr int shades = 16;
/// The most rows for one move of the mouse.
constexpr double longest_drag_step = 0.99;
constexpr Duration tick_period = std::chrono::milliseconds(20);
constexpr int ticks_per_turn = 10;

int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

Ink faded_text(double strength) {
    // Strength runs from 0 to 1 and is rounded to a shade: 0.3 gives 5, which is 5/16 of the way
    // from background to text.
    const int shade = rounded(strength * shades);
    if (shade == shades)
        return Slot::text;
    return draw_rgb_ink(paint_lerp_color(draw_color(Slot::panel_bg), draw_color(Slot::text), shade, shades),
                        shade < shades / 2 ? Slot::secondary : Slot::text);
}

} // namespace

// A selection out of range becomes the nearest entry. The list must not be empty, as the upper
// bound would then be -1, below the lower one.
ChoiceList::ChoiceList(std::span<const std::string_view> items, int selected)
    : m_items(items), m_position(std::clamp(selected, 0, last_index())) {
    paint_own_background();
    set_drag(std::nullopt);
}

int ChoiceList::chosen() const {
    return rounded(m_position);
}

void ChoiceList::cleanup() {
    // The timer's callback holds `this` and redraws, so it stops before the buffer and the base
    // class go.
    m_timer.stop();
    set_drag(std::nullopt);
    draw_buffer_free(m_row);
    ThemedArea::cleanup();
}

void ChoiceList::ask_min_max(mui::MinMax& size) {
    size.width.add_stretching(scaled(drum_side));
    size.height.add_fixed(scaled(drum_side));
}

int ChoiceList::row_height() const {
    return scaled(entry_height);
}

int ChoiceList::rows_per_page() const {
    return rounded(static_cast<double>(inner_box().height) / row_height());
}

void ChoiceList::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    const Rect area = inner_box();
    draw_fill_rect(port, box(), Slot::panel_bg);
    if (!draw_buffer_alloc(port, m_row, {area.width, row_height()}))
        return;
    // One row more than half a page, for those partly in sight during a turn: 5 rows give a reach
    // of 3. draw_entry() leaves out what lies outside.
    const int reach = rows_per_page() / 2 + 1;
    for (int index = std::max(chosen() - reach, 0); index <= std::min(chosen() + reach, last_index()); ++index)
        draw_entry(port, index);
    for (const int side : {-1, 1}) {
        const int y = area.center().y + side * (row_height() / 2);
        draw_fill_rect(port, {area.x, y, area.width, scaled(frame_thickness)}, Slot::accent_in);
    }
}

void ChoiceList::draw_entry(RastPort& port, int index) {
    const Rect area = inner_box();
    const double offset = (index - m_position) * row_height();
    // 0 in the middle and 1 at the edge: in an area 200 high, an entry two rows of 40 away has an
    // offset of 80 and a distance of 0.8.
    const double distance = std::abs(offset) / (area.height / 2.0);
    if (distance >= 1)
        return;

    // The entry is first drawn at full height into the buffer, which can then be squeezed line by
    // line.
    const Rect flat = m_row.bitmap.bounds();
    RastPort row_port = m_row.port_like(port);
    draw_fill_rect(row_port, flat, Slot::panel_bg);
    draw_text_centered(row_port, flat, draw_text_prefix(row_port, m_items[index], flat.width),
                       faded_text(1 - distance));

    // The cube keeps entries near the middle almost full and flattens them quickly towards the
    // edge: of 40 lines, 36 are left at distance 0.5 and 24 at 0.8.
    const int height = rounded(flat.height * (1 - (1 - flattest) * std::pow(distance, 3)));
    const int top = area.center().y + rounded(offset) - height / 2;
    if (height == flat.height)
        return m_row.copy_to(port, {area.x, top});
    for (int line = 0; line < height; ++line) {
        // Half a row is added to sample evenly: 40 lines squeezed into 24 take source lines from 0
        // to 39, never beyond the bitmap.
        const int source = (line * flat.height + flat.height / 2) / height;
        BltBitMapRastPort(m_row.bitmap, {0, source, flat.width, 1}, port, {area.x, top + line});
    }
}

mui::EventResult ChoiceList::handle_event(const IntuiMessage& message) {
    // During a turn the rows are added to the target, not to the entry passing by, so quick key
    // presses add up.
    if (const int rows = rows_for_key(message))
        turn_to((m_timer.is_running() ? m_animation.target : chosen()) + rows);
    else if (message.is_button(SELECTDOWN) && inner_box().contains(message.mouse))
        set_drag(Drag{.last_y = message.mouse.y});
    else if (m_drag && message.is_move())
        drag_to(message.mouse.y);
    else if (m_drag && message.is_button(SELECTUP))
        end_drag(message.mouse.y);
    else
        return mui::EventResult::pass;
    return mui::EventResult::eat;
}

/// Towards the end of the list; 0 for what is none of its keys.
int ChoiceList::rows_for_key(const IntuiMessage& message) const {
    const int page = rows_per_page();
    const int step = message.holds(IEQUALIFIER_SHIFT) ? page : 1;
    const std::pair<uint16_t, int> keys[] = {
        {RAWKEY_UP, -step}, {RAWKEY_DOWN, step},     {RAWKEY_LEFT, -1},
        {RAWKEY_RIGHT, 1},  {RAWKEY_PAGE_UP, -page}, {RAWKEY_PAGE_DOWN, page},
    };
    for (const auto& [code, rows] : keys) {
        if (message.is_key(code))
            return rows;
    }
    return message.wheel();
}

void ChoiceList::drag_to(int y) {
    // Moving the pointer up goes on in the list: from y 120 to 100, with rows of 40, is half a row
    // forward.
    const double rows = static_cast<double>(std::exchange(m_drag->last_y, y) - y) / row_height();
    // A move without a change in height does not turn a click into a drag.
    if (rows == 0)
        return;
    // A running turn would overwrite the dragged position at its next tick.
    m_timer.stop();
    m_drag->moved = true;
    m_position =
        std::clamp<double>(m_position + std::clamp(rows, -longest_drag_step, longest_drag_step), 0, last_index());
    redraw(MADF_DRAWUPDATE);
}

void ChoiceList::end_drag(int y) {
    const double rows_to_pointer = static_cast<double>(y - inner_box().center().y) / row_height();
    // After a drag the nearest entry settles in the middle. A plain click brings up the entry
    // under the pointer: 80 below the middle, with rows of 40, turns from 3 to 5.
    turn_to(m_drag->moved ? chosen() : rounded(m_position + rows_to_pointer));
    set_drag(std::nullopt);
}

void ChoiceList::set_drag(std::optional<Drag> drag) {
    m_drag = drag;
    // Mouse moves are asked for only while a drag is on.
    listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | (drag ? IDCMP_MOUSEMOVE : 0));
}

void ChoiceList::turn_to(int index) {
    // The tick count starts again at 0 from the present position, so a turn under way bends to the
    // new target without a jump, on the same timer.
    m_animation = {.start = m_position, .target = std::clamp(index, 0, last_index())};
    if (!m_timer.is_running())
        m_timer.start(tick_period, [this] { tick(); });
}

void ChoiceList::tick() {
    const double progress = static_cast<double>(++m_animation.ticks) / ticks_per_turn;
    // At the tenth tick progress is exactly 1 and std::lerp() returns the target itself, so the
    // drum rests on a whole index.
    m_position = std::lerp(m_animation.start, m_animation.target, progress);
    if (m_animation.ticks == ticks_per_turn)
        m_timer.stop();
    redraw(MADF_DRAWUPDATE);
}
