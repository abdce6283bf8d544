#pragma once

// Scaling by whichever filter suits the two sizes.

#include "picture/box_filter.h"

/// The two source columns or rows between which the middle of a target one falls.
struct PixelPair {
    static constexpr int whole = 256;

    int first = 0;
    int second = 0;
    int second_share = 0; ///< Of `whole`.
};

/// Spreads `count` pairs over `length` pixels from `start`. None reaches outside them.
inline std::vector<PixelPair> pixel_pairs(int start, int length, int count) {
    constexpr int64_t whole = PixelPair::whole;
    std::vector<PixelPair> pairs;
    for (int64_t index = 0; index < count; ++index) {
        const int64_t middle = (2 * index + 1) * length * whole / (2 * count);
        const int64_t place = std::clamp<int64_t>(middle - whole / 2, 0, (length - 1) * whole);
        const int first = static_cast<int>(place / whole);
        pairs.push_back({start + first, start + std::min(first + 1, length - 1), static_cast<int>(place % whole)});
    }
    return pairs;
}

/// Mixes all four channels, two with each multiplication.
inline Argb mix_pixels(Argb first, Argb second, uint32_t second_share) {
    constexpr uint32_t two_channels = 0x00FF00FF;
    constexpr uint32_t rounding = 0x00800080;
    const auto mix = [=](uint32_t a, uint32_t b) {
        const uint32_t sum = (a & two_channels) * (PixelPair::whole - second_share) + (b & two_channels) * second_share;
        return (sum + rounding) >> 8 & two_channels;
    };
    return mix(first >> 8, second >> 8) << 8 | mix(first, second);
}

/// Scales a part of the picture that `pixel_at(x, y)` reads, by interpolating between the four nearest pixels.
template <typename PixelAt>
ArgbImage bilinear_filter(PixelAt pixel_at, Crop part, int width, int height) {
    const std::vector<PixelPair> all_columns = pixel_pairs(part.left, part.width, width);
    const std::vector<PixelPair> all_rows = pixel_pairs(part.top, part.height, height);
    ArgbImage result(width, height);
    fill_in_bands(height, width, [&](int first, int end) {
        Argb* target = result.pixels.data() + static_cast<size_t>(first) * width;
        for (int row = first; row < end; ++row) {
            const PixelPair rows = all_rows[static_cast<size_t>(row)];
            for (const PixelPair columns : all_columns) {
                const auto in_row = [&](int y) {
                    return mix_pixels(pixel_at(columns.first, y), pixel_at(columns.second, y), columns.second_share);
                };
                *target++ = mix_pixels(in_row(rows.first), in_row(rows.second), rows.second_share);
            }
        }
    });
    return result;
}

/// Averages when the part shrinks by a third or more. Short of that most boxes would be a single pixel, which makes
/// stairs of every edge, so it interpolates.
inline bool resample_averages(Crop part, int width, int height) {
    return 2 * part.width >= 3 * width || 2 * part.height >= 3 * height;
}

template <typename PixelAt>
ArgbImage resample(PixelAt pixel_at, Crop part, int width, int height) {
    return resample_averages(part, width, height) ? box_filter(pixel_at, part, width, height)
                                                  : bilinear_filter(pixel_at, part, width, height);
}
