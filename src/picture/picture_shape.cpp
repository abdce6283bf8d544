/*
 * Computes how much of a pixel an outline covers, by testing 16 points in it, which gives smooth
 * edges. Bubbles are tested in a fixed square of 1024, rounded corners in eighths of a pixel, all
 * with integers.
 */
#include "picture/picture_shape.h"

namespace {

constexpr int square(int value) {
    return value * value;
}

/// Samples a pixel at 4 by 4 points, given in eighths of a pixel.
template <typename IsInside>
int sampled_coverage(int x, int y, IsInside is_inside) {
    int count = 0;
    for (int eighth_y = 1; eighth_y < 8; eighth_y += 2) {
        for (int eighth_x = 1; eighth_x < 8; eighth_x += 2)
            count += is_inside(8 * x + eighth_x, 8 * y + eighth_y);
    }
    // All 16 points give 255, 8 give 127.
    return count * 255 / 16;
}

/// In a square of 1024 by 1024.
bool is_inside_bubble(int x, int y) {
    constexpr int half = 512;
    if (square(x - half) + square(y - half) <= square(half))
        return true;
    // The tail can only be in the lower left quarter, as y grows downwards.
    if (x > half || y < half)
        return false;

    // The tail is what an ellipse along the left edge and a slanted line leave of a circle around that edge's middle.
    const bool in_circle = square(x) + square(y - half) <= square(half);
    const bool beside_ellipse = square(4 * x) + square(2 * (y + half) / 3) > square(2 * half);
    const bool below_line = 331 * y > 189'993 - 62 * (x - 181);
    return in_circle && beside_ellipse && below_line;
}

int bubble_coverage(VariantSpec variant, int x, int y) {
    return sampled_coverage(x, y, [=](int eighths_x, int eighths_y) {
        // A side has eight times its width in eighths, so the factor 128 stretches it to 1024.
        return is_inside_bubble(128 * eighths_x / variant.width, 128 * eighths_y / variant.height);
    });
}

int corner_coverage(VariantSpec variant, int x, int y) {
    const int radius = variant.shape.radius();
    // Mirrors the pixel so that one test serves all four corners: in a width of 80, x = 79 counts
    // as 0. With radius 0 no pixel is near a corner and everything is covered.
    const int from_side = x < radius ? x : variant.width - 1 - x;
    const int from_end = y < radius ? y : variant.height - 1 - y;
    if (from_side >= radius || from_end >= radius)
        return 255;

    const bool left = x < variant.width / 2;
    const int top_corner = left ? PictureShape::top_left : PictureShape::top_right;
    const int bottom_corner = left ? PictureShape::bottom_left : PictureShape::bottom_right;
    if (!(variant.shape.corners() & (y < variant.height / 2 ? top_corner : bottom_corner)))
        return 255;

    return sampled_coverage(from_side, from_end, [reach = 8 * radius](int eighths_x, int eighths_y) {
        return square(eighths_x - reach) + square(eighths_y - reach) <= square(reach);
    });
}

} // namespace

int shape_coverage(VariantSpec variant, int x, int y) {
    // Has to be tested first: the bubble's code, 32,000, would otherwise read as radius 0 and cut
    // nothing.
    if (variant.shape == PictureShape::speech_bubble())
        return bubble_coverage(variant, x, y);
    return variant.shape.keeps_alpha() ? 255 : corner_coverage(variant, x, y);
}
