#pragma once

// The verdicts on a field's contents have the same colours in every theme.

#include "gui/draw/pens.h"

inline Ink field_error_ink() {
    return draw_rgb_ink(0xD14E4E, Slot::text);
}

inline Ink field_error_line_ink() {
    return draw_rgb_ink(0xE48383, Slot::divider);
}

inline Ink field_ok_ink() {
    return draw_rgb_ink(0x4AB44A, Slot::text);
}
