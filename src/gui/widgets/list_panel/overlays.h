#pragma once

// What a list panel draws over its rows.

#include "platform/desktop/rast_port.h"

inline constexpr int flash_milliseconds = 2000;

/// The glow of a flashed row, so many milliseconds after the start.
void draw_list_flash(RastPort& port, Rect row, int milliseconds);

/// A notice in the middle of `area`.
void draw_list_toast(RastPort& port, Rect area, std::string_view text);
