/*
 * Turns the drag of a divider into new weights for the shown objects on either side of it.
 * `handle_event` holds `m_grip` from press to release and passes each move in between to
 * `drag_to`, which clamps the wanted lengths and sets the weights within one `GroupChange`. No box
 * is written here: the group's next layout moves the divider, and `drag_to` measures from the
 * place it has at the time.
 */
#include "platform/desktop/mui/balance.h"

#include "platform/desktop/mui/group.h"
#include "platform/desktop/screen.h"

#include <algorithm>

namespace mui {

namespace {

constexpr int thickness = 5;
/// Ahead of the neighbours, so that they do not act on a drag that passes over them.
constexpr int event_priority = 5;

} // namespace

bool Balance::divides_row() const {
    return !parent() || parent()->is_horizontal();
}

int Balance::along(Point point) const {
    return divides_row() ? point.x : point.y;
}

Balance::Balance() {
    listen(IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE, event_priority);
}

void Balance::dispatch(Request& request) {
    request.getter(MUIA_PointerShape,
                   [this] { return divides_row() ? PointerShape::resize_horizontal : PointerShape::resize_vertical; });
    Area::dispatch(request);
}

// A drag cut short by closing or removal must not go on when the object is set up again.
void Balance::cleanup() {
    m_grip.reset();
}

void Balance::ask_min_max(MinMax& size) {
    (divides_row() ? size.width : size.height).add_fixed(screen().scaled(thickness));
    (divides_row() ? size.height : size.width).add_stretching(0);
}

void Balance::draw(DrawKind kind) {
    Area::draw(kind);
    const Rect all = box();
    const Rect line =
        divides_row() ? Rect{all.center().x, all.y, 1, all.height} : Rect{all.x, all.center().y, all.width, 1};
    FillPixelArray(rast_port(), line, color_of(ColorRole::divider));
}

EventResult Balance::handle_event(const IntuiMessage& message) {
    // Pressed at x 203 with its edge at 200, the grip is 3, and a move to 253 asks for the edge at
    // 250.
    if (message.is_button(SELECTDOWN) && box().contains(message.mouse))
        m_grip = along(message.mouse - box().origin());
    else if (m_grip && message.is_move())
        drag_to(along(message.mouse) - *m_grip);
    else if (m_grip && message.is_button(SELECTUP))
        m_grip.reset();
    else
        return EventResult::pass;
    return EventResult::eat;
}

// `before` is overwritten until the divider is reached, and `after` is the first shown sibling
// past it, so hidden ones are skipped.
Balance::Neighbours Balance::neighbours() const {
    Neighbours found;
    if (!parent())
        return found;
    bool is_past = false;
    for (const auto& sibling : parent()->children()) {
        if (sibling.get() == this)
            is_past = true;
        else if (sibling->is_shown() && !found.after)
            (is_past ? found.after : found.before) = sibling.get();
    }
    return found;
}

void Balance::drag_to(int position) {
    const auto [before, after] = neighbours();
    if (!before || !after)
        return;
    const auto length = [this](const Area& area) { return along({area.box().width, area.box().height}); };
    const auto limits = [this](const Area& area) {
        return divides_row() ? area.min_max().width : area.min_max().height;
    };

    // The sum stays as it is, and the limits of both sides count: with lengths 100 and 200 and a
    // wanted 260, a minimum of 80 behind the divider holds `new_before` at 220.
    const int both = length(*before) + length(*after);
    const int wanted = length(*before) + position - along(box().origin());
    const int new_before = limits(*before).clamped(both - limits(*after).clamped(both - wanted));
    if (new_before == length(*before))
        return;

    // With every weight equal to its object's length, the layout gives exactly those lengths.
    const Attribute<int> weight = divides_row() ? MUIA_HorizWeight : MUIA_VertWeight;
    // Holds the layout back until the weights are set; the lengths below are read from the boxes,
    // which must not move meanwhile.
    const GroupChange change(*parent());
    for (const auto& sibling : parent()->children()) {
        if (sibling->is_shown() && sibling->get(weight) > 0)
            sibling->set(weight, std::max(1, length(*sibling)));
    }
    // A weight of 0 would pin the object to its minimum, hence at least 1.
    before->set(weight, std::max(1, new_before));
    after->set(weight, std::max(1, both - new_before));
}

} // namespace mui
