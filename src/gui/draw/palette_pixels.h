#pragma once

// Showing ARGB pixels on a palette screen, dithered to pens taken from its colour map.

#include "gui/draw/color.h"

#include <span>
#include <vector>

struct RastPort;

/// A picture mapped to pens.
struct PenCopy {
    std::vector<uint8_t> pens;
    uint32_t generation = 0;
    bool opaque = false; ///< Nothing of the background shows through.

    /// False when it is empty, or when its pens were given back since.
    bool is_current() const;
};

/// Count the users of the palette; when the last one leaves, the pens are given back.
void img_palette_attach();
void img_palette_detach();
void img_release_pens();

/// A pen close to the colour, held until `img_release_pens`.
uint8_t img_pen_for_rgb(Rgb color);

PenCopy img_map_to_pens(std::span<const Argb> pixels, Size size);

/// The same from a cache of recent pictures; valid until the next call.
const PenCopy& img_cached_pen_copy(std::span<const Argb> pixels, Size size);

/// Draws the pen copy of `pixels`; those that are translucent are mixed with the background.
void img_draw_pens(RastPort& port, std::span<const Argb> pixels, const PenCopy& copy, Rect area);
