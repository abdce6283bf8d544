#pragma once

#include "core/palette.h"
#include "platform/desktop/geometry.h"

struct RastPort;

/// What to draw with. A slot converts by itself: `draw_fill_rect(port, box, Slot::panel_bg)`.
struct Ink {
    Ink(Slot slot) : color(draw_color(slot)) {}
    explicit Ink(Rgb rgb) : color(rgb) {}
    Ink(Rgb rgb, Pen palette_pen) : color(rgb), pen(palette_pen) {}

    /// The same colour with an alpha of 1 to 255. Only the smooth shapes honour it.
    Ink translucent(int alpha) const { return {with_alpha(color, alpha), pen}; }

    Rgb rgb() const { return rgb_of(color); }
    int alpha() const { return alpha_of(color) != 0 ? alpha_of(color) : 255; }

    Rgb color;        ///< For true-colour screens. A top byte other than 0 is an alpha.
    Pen pen = no_pen; ///< For palette screens; without one they take the pen nearest to the colour.
};

/// Makes the ink the port's current colour, until the next call or `SetAPen`.
void draw_set_color(RastPort& port, Ink ink);
