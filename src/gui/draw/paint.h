#pragma once

#include "gui/draw/artwork.h"
#include "gui/draw/color.h"
#include "platform/picture_file/argb_image.h"

#include <algorithm>
#include <optional>

// A small software painter that composes pictures in memory. A canvas is an image whose pixels are all opaque; a
// sprite has premultiplied alpha.

struct CoverageMask;

/// Sub-pixel positions are in sixteenths of a pixel, and a wholly covered pixel has sixteen samples.
inline constexpr int subpixels = 16;
inline constexpr int full_coverage = 16;

inline Rect bounds_of(const ArgbImage& image) {
    return {0, 0, image.width, image.height};
}

/// Calls `visit(Point, Argb&)` for every pixel of the canvas that lies in `area`.
template <typename Visit>
void for_each_pixel(ArgbImage& canvas, Rect area, Visit visit) {
    area = area.intersected(bounds_of(canvas));
    for (int y = area.y; y < area.bottom(); ++y) {
        for (int x = area.x; x < area.right(); ++x)
            visit(Point{x, y}, canvas.at(x, y));
    }
}

/// Moves a canvas pixel towards a colour by `amount` out of 255.
constexpr void paint_mix(Argb& pixel, Rgb color, int amount) {
    if (amount > 0)
        pixel = opaque(paint_lerp_color(pixel, color, std::min(amount, 255), 255));
}

/// The length of a vector, rounded down.
int paint_distance(int dx, int dy);

/// 1024 times the sine of an angle in degrees.
int paint_sin(int degrees);

/// A circular ease-in; both the argument and the result run from 0 to 1000.
int paint_ease_circ(int progress);

/// How many of the pixel's sixteen samples lie in the rounded rectangle.
int paint_round_coverage(Point pixel, Rect shape, int radius);

/// Mixes a rounded rectangle into the canvas; `opacity` is 0-255.
void paint_round_rect(ArgbImage& canvas, Rect shape, int radius, Rgb color, int opacity);

/// Lays a sprite over the canvas. With a tint only the sprite's silhouette is drawn, in that colour.
void paint_blend(ArgbImage& canvas, const ArgbImage& sprite, Point at, int opacity, std::optional<Rgb> tint, Rect clip);
void paint_sprite_blit(ArgbImage& canvas, const ArgbImage& sprite, Point at);

/// Draws an alpha sprite in one colour, stretched to `size` around `center` (both in sixteenths of a pixel).
void paint_sprite_scaled(ArgbImage& canvas, const AlphaSprite& sprite, Point center, Size size, Rgb color, int opacity,
                         Rect clip);

struct RibbonStyle {
    Rgb band = 0;
    Rgb text = 0;
    bool white_edges = false;
};

/// Draws a band with a text (see `draw_bold_text_mask`) at 45 degrees across the top right corner at `corner`.
void paint_ribbon_text(ArgbImage& canvas, const CoverageMask& text, RibbonStyle style, Point corner, Rect clip);
