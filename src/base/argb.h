#pragma once

// The channels of colours and pixels. Each is 0 to 255.

#include <cstdint>

using Rgb = uint32_t;  ///< 0xRRGGBB
using Argb = uint32_t; ///< 0xAARRGGBB

inline constexpr Rgb rgb_black = 0x000000;
inline constexpr Rgb rgb_white = 0xFFFFFF;

constexpr int alpha_of(Argb pixel) {
    return static_cast<int>(pixel >> 24);
}
constexpr int red_of(Rgb color) {
    return static_cast<int>(color >> 16 & 0xFF);
}
constexpr int green_of(Rgb color) {
    return static_cast<int>(color >> 8 & 0xFF);
}
constexpr int blue_of(Rgb color) {
    return static_cast<int>(color & 0xFF);
}
constexpr Rgb rgb_of(Argb pixel) {
    return pixel & 0xFFFFFF;
}

constexpr Rgb make_rgb(int red, int green, int blue) {
    return static_cast<Rgb>(red << 16 | green << 8 | blue);
}

/// The colour, unchanged, under this alpha.
constexpr Argb with_alpha(Rgb color, int alpha) {
    return static_cast<Argb>(alpha) << 24 | rgb_of(color);
}

constexpr Argb opaque(Rgb color) {
    return color | 0xFF000000;
}

/// The colour as a pixel of this alpha in which no channel exceeds the alpha.
constexpr Argb premultiplied(Rgb color, int alpha) {
    return with_alpha(
        make_rgb(red_of(color) * alpha / 255, green_of(color) * alpha / 255, blue_of(color) * alpha / 255), alpha);
}

/// Applies `combine(int, int)` to the red, the green and the blue of two colours.
template <typename Combine>
constexpr Rgb combine_channels(Rgb a, Rgb b, Combine combine) {
    return make_rgb(combine(red_of(a), red_of(b)), combine(green_of(a), green_of(b)), combine(blue_of(a), blue_of(b)));
}
