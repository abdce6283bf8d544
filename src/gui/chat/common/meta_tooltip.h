#pragma once

// The program's one tooltip for texts that depend on where the pointer is. GUI task only.

#include "platform/desktop/mui/area.h"

/// Shows up to twelve lines near the pointer, in the object's font. An empty text closes the tooltip. The object hides
/// it at the latest when it is hidden itself.
void meta_tooltip_show(const mui::Area& object, std::string_view text);

void meta_tooltip_hide();
/// Leaves another object's tooltip alone.
void meta_tooltip_hide(const mui::Area& object);

bool meta_tooltip_is_open();

/// Whether one is open and the pointer, on the screen, has gone away from where it was then.
bool meta_tooltip_pointer_left(Point pointer);
