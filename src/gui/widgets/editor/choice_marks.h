#pragma once

// Radio buttons and check boxes, on the panel's colour.

#include "platform/desktop/rast_port.h"

struct ChoiceMark {
    Rect box; ///< A square.
    int thickness = 1;
    bool is_on = false;
};

void draw_radio_mark(RastPort& port, ChoiceMark mark);
void draw_check_mark(RastPort& port, ChoiceMark mark, int radius);
