#pragma once

// The averaging behind every reduction of a picture in this folder.

#include "picture/scale.h"

#include <algorithm>

/// The source columns or rows that one target column or row stands for.
struct PixelRange {
    int first = 0;
    int end = 0;
};

/// Splits `length` pixels from `start` into `count` ranges of at least one pixel.
inline std::vector<PixelRange> box_ranges(int start, int length, int count) {
    const auto edge = [=](int64_t index) { return start + static_cast<int>(index * length / count); };
    std::vector<PixelRange> ranges;
    for (int index = 0; index < count; ++index)
        ranges.push_back({edge(index), std::max(edge(index + 1), edge(index) + 1)});
    return ranges;
}

class ChannelSums {
public:
    void add(Argb pixel, uint64_t weight = 1) {
        m_alpha += weight * (pixel >> 24);
        m_red += weight * (pixel >> 16 & 0xFF);
        m_green += weight * (pixel >> 8 & 0xFF);
        m_blue += weight * (pixel & 0xFF);
        m_weight += weight;
    }

    Argb truncated_mean() const { return mean(0); }
    Argb rounded_mean() const { return mean(m_weight / 2); }

private:
    Argb mean(uint64_t bias) const {
        const auto channel = [&](uint64_t sum) { return static_cast<int>((sum + bias) / m_weight); };
        return with_alpha(make_rgb(channel(m_red), channel(m_green), channel(m_blue)), channel(m_alpha));
    }

    uint64_t m_alpha = 0;
    uint64_t m_red = 0;
    uint64_t m_green = 0;
    uint64_t m_blue = 0;
    uint64_t m_weight = 0;
};

/// Scales a part of the picture that `pixel_at(x, y)` reads, by averaging each of the four channels.
template <typename PixelAt>
ArgbImage box_filter(PixelAt pixel_at, Crop part, int width, int height) {
    const std::vector<PixelRange> all_columns = box_ranges(part.left, part.width, width);
    ArgbImage result(width, height);
    Argb* target = result.pixels.data();
    for (const PixelRange rows : box_ranges(part.top, part.height, height)) {
        for (const PixelRange columns : all_columns) {
            ChannelSums sums;
            for (int y = rows.first; y < rows.end; ++y) {
                for (int x = columns.first; x < columns.end; ++x)
                    sums.add(pixel_at(x, y));
            }
            *target++ = sums.truncated_mean();
        }
    }
    return result;
}
