#pragma once

// The built-in pictograms; assets/icons.txt lists them. An icon's "size" is a font height: 26 gives its native size
// and 13 half of that. One whose sides would not be 2 to 256 pixels is not drawn, nor is `Icon::none`. GUI task only.

#include "artwork/icon_names.h"
#include "gui/draw/ink.h"

#include <span>
#include <vector>

/// At least 1, or 0 for what is no icon.
int icon_width(Icon icon, int size);
int icon_height(Icon icon, int size);

void icon_draw(RastPort& port, Icon icon, Point top_left, int size, Ink ink);
void icon_draw_centered(RastPort& port, Icon icon, Point center, int size, Ink ink);

/// Draws only what lies inside `clip`.
void icon_draw_clipped(RastPort& port, Icon icon, Point top_left, int size, Ink ink, Rect clip);

struct GradientStop {
    int position = 0; ///< 0 to 1000, rising from stop to stop.
    Rgb color = 0;

    bool operator==(const GradientStop&) const = default;
};

/// Fills the icon with a gradient from its bottom left to its top right, or with `pen` on a palette screen.
void icon_draw_gradient(RastPort& port, Icon icon, Point top_left, int size, std::span<const GradientStop> stops,
                        Pen pen = no_pen);

/// The colour at a position of a gradient with at least one stop.
Rgb icon_gradient_color(std::span<const GradientStop> stops, int position);

void icon_free_cache();

/// An icon at one size, as drawn.
struct IconSize {
    Icon icon = Icon::none;
    int size = 0;

    auto operator<=>(const IconSize&) const = default;
};

/// What has been drawn so far, in order.
std::vector<IconSize> icon_drawn_sizes();

/// Scales these on another thread, for the drawings that follow: a start draws what the last one drew.
void icon_render_ahead(std::vector<IconSize> sizes);

/// The icon `steps` numbers after `first`, for runs such as the folder icons and the media kinds.
constexpr Icon icon_after(Icon first, int steps) {
    return static_cast<Icon>(static_cast<int>(first) + steps);
}
