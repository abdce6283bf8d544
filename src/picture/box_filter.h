#pragma once

// The averaging behind every reduction of a picture in this folder.

#include "picture/scale.h"

#include <algorithm>
#include <functional>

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

/// Calls `fill(first, end)` for consecutive bands of `rows` rows of `width` pixels. A large picture is filled on
/// several threads at once, a band on each; `fill` must be safe for that.
void fill_in_bands(int rows, int width, const std::function<void(int first, int end)>& fill);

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

/// Scales a part of the picture that `pixel_at(x, y)` reads, by averaging each of the four channels, into `width`
/// times `height` pixels row after row at `pixels`.
template <typename PixelAt>
void box_filter_into(PixelAt pixel_at, Crop part, int width, int height, Argb* pixels) {
    const std::vector<PixelRange> all_columns = box_ranges(part.left, part.width, width);
    const std::vector<PixelRange> all_rows = box_ranges(part.top, part.height, height);
    fill_in_bands(height, width, [&](int first, int end) {
        Argb* target = pixels + static_cast<size_t>(first) * width;
        for (int row = first; row < end; ++row) {
            const PixelRange rows = all_rows[static_cast<size_t>(row)];
            for (const PixelRange columns : all_columns) {
                ChannelSums sums;
                for (int y = rows.first; y < rows.end; ++y) {
                    for (int x = columns.first; x < columns.end; ++x)
                        sums.add(pixel_at(x, y));
                }
                *target++ = sums.truncated_mean();
            }
        }
    });
}

/// The same into a new picture.
template <typename PixelAt>
ArgbImage box_filter(PixelAt pixel_at, Crop part, int width, int height) {
    ArgbImage result(width, height);
    box_filter_into(pixel_at, part, width, height, result.pixels.data());
    return result;
}
