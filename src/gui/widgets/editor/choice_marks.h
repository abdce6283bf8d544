#pragma once

// Radio buttons and check boxes, on the panel's colour.

#include "platform/desktop/rast_port.h"

struct ChoiceMark {
    Rect box; ///< A square.
    int thickness = 1;
    bool is_on = false;
    bool is_disabled = false; ///< For check boxes.
};

void draw_radio_mark(RastPort& port, ChoiceMark mark);
void draw_check_mark(RastPort& port, ChoiceMark mark, int radius);
