/*
 * Holds a picture as one block of pixels without gaps, which `at` and `row` both reach through
 * `index_of`.
 */
#pragma once

#include "base/argb.h"

#include <cstddef>
#include <span>
#include <vector>

/// Pixels, row by row from the top. Whoever hands one out says whether its colours are premultiplied.
struct ArgbImage {
    ArgbImage() = default;
    ArgbImage(int columns, int rows, Argb fill = 0)
        : width(columns), height(rows), pixels(static_cast<size_t>(columns) * static_cast<size_t>(rows), fill) {}

    bool empty() const { return pixels.empty(); }

    Argb& at(int x, int y) { return pixels[index_of(x, y)]; }
    Argb at(int x, int y) const { return pixels[index_of(x, y)]; }

    // `y` must be below `height`; the span lasts until `pixels` reallocates.
    std::span<Argb> row(int y) { return {&pixels[index_of(0, y)], static_cast<size_t>(width)}; }
    std::span<const Argb> row(int y) const { return {&pixels[index_of(0, y)], static_cast<size_t>(width)}; }

    size_t index_of(int x, int y) const {
        // Widened before multiplying, so a large picture cannot overflow `int`. At width 4, (1, 2)
        // is index 9.
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }

    bool operator==(const ArgbImage&) const = default;

    int width = 0;
    int height = 0;
    std::vector<Argb> pixels;
};
