#pragma once

#include "platform/picture_file/argb_image.h"

/// What must be done to a stored picture to see it upright; the values are those of Exif.
enum class Orientation : uint8_t {
    upright = 1,
    mirror = 2,
    turn_half = 3,
    mirror_vertically = 4,
    transpose = 5,
    turn_clockwise = 6,
    transverse = 7,
    turn_anticlockwise = 8,
};

constexpr bool swaps_sides(Orientation orientation) {
    return orientation >= Orientation::transpose && orientation <= Orientation::turn_anticlockwise;
}

/// How to walk a stored picture's pixels in upright order.
struct OrientSteps {
    ptrdiff_t start = 0;
    ptrdiff_t x_step = 0;
    ptrdiff_t y_step = 0;
    int width = 0; ///< Of the upright picture.
    int height = 0;

    /// Where the upright picture's pixel is stored.
    size_t index_of(int x, int y) const { return static_cast<size_t>(start + x * x_step + y * y_step); }
};

OrientSteps img_orient_steps(Orientation orientation, int stored_width, int stored_height);

ArgbImage img_turn_upright(const ArgbImage& stored, Orientation orientation);
