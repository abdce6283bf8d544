/*
 * Draws radio and check marks by painting filled shapes over one another, so that a ring or frame
 * is what a smaller shape in the panel's colour leaves visible.
 */
#include "gui/widgets/editor/choice_marks.h"

#include "gui/draw/shapes.h"

#include <algorithm>

void draw_radio_mark(RastPort& port, ChoiceMark mark) {
    // Must be called from the outside in, since a later disc covers the earlier; a thickness of 2
    // gives insets of 0, 2 and 4.
    const auto draw_disc = [&](int rings_inside, Slot slot) {
        const Rect disc = mark.box.inset(rings_inside * mark.thickness);
        draw_smooth_round_rect(port, disc, disc.width / 2, slot);
    };
    draw_disc(0, mark.is_on ? Slot::link : Slot::secondary);
    draw_disc(1, Slot::panel_bg);
    if (mark.is_on)
        draw_disc(2, Slot::link);
}

void draw_check_mark(RastPort& port, ChoiceMark mark, int radius) {
    const Rect box = mark.box;
    const Slot enabled_slot = mark.is_on ? Slot::link : Slot::secondary;
    draw_smooth_round_rect(port, box, radius, mark.is_disabled ? Slot::divider : enabled_slot);
    // An unchecked box is hollowed out and gets no tick.
    if (!mark.is_on)
        return draw_smooth_round_rect(port, box.inset(mark.thickness), std::max(radius - mark.thickness, 1),
                                      Slot::panel_bg);
    const Point foot{box.x + box.width / 4, box.center().y + box.height / 6};
    draw_tick(port, foot, box.width / 2, TickStrokes::both, Slot::selection_text);
}
