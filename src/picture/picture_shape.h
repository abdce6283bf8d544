#pragma once

#include <cstdint>

/// The outline that a decoded picture is cut to. The code is also what pixel-cache files store.
struct PictureShape {
    enum Corner : int { top_left = 1, top_right = 2, bottom_left = 4, bottom_right = 8, all_corners = 15 };

    static constexpr int32_t corner_unit = 1000;
    static constexpr int32_t bubble_code = 32000;

    /// The picture's own transparency. Every other shape makes the picture opaque first.
    static constexpr PictureShape own_alpha() { return {-1}; }
    static constexpr PictureShape rectangle() { return {0}; }
    /// A radius of 0 to 999 on all corners.
    static constexpr PictureShape rounded(int radius) { return {radius}; }
    /// The same on a set of `Corner`s only.
    static constexpr PictureShape rounded(int radius, int corners) { return {radius + corners * corner_unit}; }
    /// A circle with a tail at the lower left.
    static constexpr PictureShape speech_bubble() { return {bubble_code}; }

    constexpr bool keeps_alpha() const { return code < 0; }
    constexpr int radius() const { return code % corner_unit; }
    constexpr int corners() const { return code < corner_unit ? all_corners : code / corner_unit; }

    bool operator==(const PictureShape&) const = default;

    int32_t code = 0;
};

/// One way of showing a picture: scaled to cover this size, and cut to this shape.
struct VariantSpec {
    int width = 0;
    int height = 0;
    PictureShape shape;

    bool operator==(const VariantSpec&) const = default;
};

/// How much of the variant's pixel lies inside its shape: 0 to 255.
int shape_coverage(VariantSpec variant, int x, int y);
