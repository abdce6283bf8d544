#include "picture/scale.h"

#include "picture/resample.h"

#include <future>

namespace {

constexpr int64_t subpixels = 256;

struct WeightedPixel {
    int index = 0;
    uint64_t weight = 0;
};

/// For each target column or row, the source ones under it and by how many subpixels.
std::vector<std::vector<WeightedPixel>> area_weights(int source_length, int target_length) {
    std::vector<std::vector<WeightedPixel>> weights;
    for (int64_t target = 0; target < target_length; ++target) {
        const int64_t from = target * source_length * subpixels / target_length;
        const int64_t to = std::max((target + 1) * source_length * subpixels / target_length, from + 1);
        auto& covered = weights.emplace_back();
        for (int64_t source = from / subpixels; source * subpixels < to; ++source) {
            const int64_t overlap = std::min(to, (source + 1) * subpixels) - std::max(from, source * subpixels);
            covered.push_back({static_cast<int>(source), static_cast<uint64_t>(overlap)});
        }
    }
    return weights;
}

} // namespace

void fill_in_bands(int rows, int width, const std::function<void(int first, int end)>& fill) {
    // Each band is at most this large, as far as the threads go: a larger one takes longer than another thread costs.
    constexpr int64_t pixels_per_band = 128 * 1024;
    constexpr int64_t most_bands = 4;
    if (rows <= 0)
        return;
    const int64_t bands = std::clamp<int64_t>((int64_t{rows} * width + pixels_per_band - 1) / pixels_per_band, 1,
                                              std::min<int64_t>(rows, most_bands));
    const auto edge = [&](int64_t band) { return static_cast<int>(band * rows / bands); };
    std::vector<std::future<void>> others;
    for (int64_t band = 1; band < bands; ++band)
        others.push_back(std::async(std::launch::async, fill, edge(band), edge(band + 1)));
    fill(0, edge(1));
    for (std::future<void>& band : others)
        band.get();
}

Crop img_cover_crop(int picture_width, int picture_height, int target_width, int target_height) {
    int64_t width = picture_width;
    int64_t height = picture_height;
    if (target_width * height < target_height * width)
        width = std::max<int64_t>(1, target_width * height / target_height);
    else
        height = std::max<int64_t>(1, target_height * width / target_width);
    return {static_cast<int>(picture_width - width) / 2, static_cast<int>(picture_height - height) / 2,
            static_cast<int>(width), static_cast<int>(height)};
}

ArgbImage img_scale_box(const ArgbImage& source, Crop part, int width, int height) {
    return box_filter([&](int x, int y) { return opaque(source.at(x, y)); }, part, width, height);
}

ArgbImage img_scale_smooth(const ArgbImage& source, Crop part, int width, int height) {
    return resample([&](int x, int y) { return opaque(source.at(x, y)); }, part, width, height);
}

ArgbImage img_downscale_box(const ArgbImage& source, int width, int height) {
    return img_scale_box(source, {0, 0, source.width, source.height}, width, height);
}

std::vector<uint8_t> img_scale_area(std::span<const uint8_t> source, int source_width, int source_height, int width,
                                    int height) {
    const auto all_columns = area_weights(source_width, width);
    std::vector<uint8_t> result;
    result.reserve(static_cast<size_t>(width) * height);
    for (const auto& rows : area_weights(source_height, height)) {
        for (const auto& columns : all_columns) {
            uint64_t sum = 0;
            uint64_t total_weight = 0;
            for (const WeightedPixel row : rows) {
                const uint8_t* line = source.data() + static_cast<size_t>(row.index) * source_width;
                for (const WeightedPixel column : columns) {
                    sum += row.weight * column.weight * line[column.index];
                    total_weight += row.weight * column.weight;
                }
            }
            result.push_back(static_cast<uint8_t>((sum + total_weight / 2) / total_weight));
        }
    }
    return result;
}

ArgbImage img_scale_area(const ArgbImage& source, int width, int height) {
    const auto all_columns = area_weights(source.width, width);
    ArgbImage result(width, height);
    Argb* target = result.pixels.data();
    for (const auto& rows : area_weights(source.height, height)) {
        for (const auto& columns : all_columns) {
            ChannelSums sums;
            for (const WeightedPixel row : rows) {
                for (const WeightedPixel column : columns)
                    sums.add(source.at(column.index, row.index), row.weight * column.weight);
            }
            *target++ = sums.rounded_mean();
        }
    }
    return result;
}
