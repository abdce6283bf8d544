/*
 * Paints a column divider as a one-pixel line on the panel colour and fixes its width.
 */
#include "gui/widgets/scroll/balance_bar.h"

#include "gui/draw/shapes.h"

void BalanceBar::ask_min_max(mui::MinMax& size) {
    constexpr int width = 3;
    size.width.add_fixed(scaled(width));
    size.height.add_stretching(0);
}

void BalanceBar::draw(mui::DrawKind) {
    const Rect area = box();
    draw_fill_rect(rast_port(), area, Slot::panel_bg);
    // A width of 3 puts the line at offset 1.
    draw_fill_rect(rast_port(), {area.x + (area.width - 1) / 2, area.y, 1, area.height}, Slot::divider);
}
