#pragma once

#include "platform/desktop/geometry.h"

#include <functional>

namespace mui {

/// A background. Objects keep its address, so a new colour shows when they are next drawn.
struct PenSpec {
    Rgb color = 0;
};

/// The colours of the standard classes, the tooltips and the menu bar.
enum class ColorRole { window, text, secondary_text, divider, highlight, accent, tooltip, tooltip_text };

/// Lets the program's theme decide; without a hook the colours are light ones.
void set_color_hook(std::function<Rgb(ColorRole)> hook);
Rgb color_of(ColorRole role);

} // namespace mui
