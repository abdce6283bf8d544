#pragma once

#include "platform/desktop/geometry.h"

struct RastPort;

/// 314 by 90 pixels on an unscaled desktop.
Size logo_size();

/// Begins to render the logo for the theme on another thread, so that the first `logo_draw` finds it ready.
void logo_render_ahead();

/// Draws the emblem with the program's name, in colours that suit the theme. False when the port takes no pictures.
bool logo_draw(RastPort& port, Point at);

/// Fills a header band and centres the logo on it, `top_margin` from its top; the name alone where that cannot be
/// drawn.
void logo_draw_band(RastPort& port, Rect band, int top_margin);
