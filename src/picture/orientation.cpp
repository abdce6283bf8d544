/*
 * Turns a picture upright by index arithmetic: `img_orient_steps` gives the stored index of the
 * upright picture's first pixel and how far to move in storage for one pixel right or down.
 * `img_turn_upright` follows these steps into a new image.
 */
#include "picture/orientation.h"

OrientSteps img_orient_steps(Orientation orientation, int stored_width, int stored_height) {
    // Signed, since several orientations walk backwards.
    const ptrdiff_t row = stored_width;
    const ptrdiff_t top_right = row - 1;
    const ptrdiff_t bottom_left = row * (stored_height - 1);
    const ptrdiff_t bottom_right = bottom_left + top_right;
    const int width = swaps_sides(orientation) ? stored_height : stored_width;
    const int height = swaps_sides(orientation) ? stored_width : stored_height;

    switch (orientation) {
    case Orientation::upright:
        break;
    case Orientation::mirror:
        return {top_right, -1, row, width, height};
    case Orientation::turn_half:
        return {bottom_right, -1, -row, width, height};
    case Orientation::mirror_vertically:
        return {bottom_left, 1, -row, width, height};
    case Orientation::transpose:
        return {0, row, 1, width, height};
    // A stored picture of 3 by 2 becomes 2 by 3, with start 3, x step -3 and y step 1: its first
    // row reads the stored pixels 3 and 0, its second 4 and 1.
    case Orientation::turn_clockwise:
        return {bottom_left, -row, 1, width, height};
    case Orientation::transverse:
        return {bottom_right, -row, -1, width, height};
    case Orientation::turn_anticlockwise:
        return {top_right, row, -1, width, height};
    }
    // Reached for `upright` and for any value outside the enumeration.
    return {0, 1, row, width, height};
}

ArgbImage img_turn_upright(const ArgbImage& stored, Orientation orientation) {
    const OrientSteps steps = img_orient_steps(orientation, stored.width, stored.height);
    ArgbImage upright(steps.width, steps.height);
    for (int y = 0; y < upright.height; ++y) {
        for (int x = 0; x < upright.width; ++x)
            upright.at(x, y) = stored.pixels[steps.index_of(x, y)];
    }
    return upright;
}
