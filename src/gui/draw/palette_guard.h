#pragma once

class ColorMap;

/// Keeps a screen's colours intact while the program takes pens. The calls nest: the outermost `begin` saves the
/// colours and reserves the desktop's own pens, and the outermost `end` restores the colour of every pen that is free.
void sys_palette_guard_begin(ColorMap& color_map);
void sys_palette_guard_end();
