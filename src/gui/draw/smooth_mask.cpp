#include "gui/draw/smooth_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Lengths here are in eighths of a pixel; the samples lie at the odd ones.

namespace {

constexpr int eighths = 8;
constexpr int eighths_per_half = 4;

bool in_round_rect(Point sample, Rect box, int radius) {
    const Rect core = box.inset(radius);
    const int64_t dx = std::max({core.x - sample.x, sample.x - core.right(), 0});
    const int64_t dy = std::max({core.y - sample.y, sample.y - core.bottom(), 0});
    return box.contains(sample) && dx * dx + dy * dy <= int64_t{radius} * radius;
}

/// The direction of a vector, clockwise from straight up in sixteenths of a degree, good to a quarter of a degree.
int direction_of(Point vector) {
    constexpr int quarter_turn = SmoothShape::full_turn / 4;
    const auto [shorter, longer] = std::minmax({std::abs(vector.x), std::abs(vector.y)});
    if (longer == 0)
        return 0;

    const int slope = shorter * 1024 / longer;
    int angle = (quarter_turn / 2 * slope + 250 * slope / 1024 * (1024 - slope)) / 1024;
    if (std::abs(vector.y) < std::abs(vector.x))
        angle = quarter_turn - angle;
    if (vector.y > 0)
        angle = 2 * quarter_turn - angle;
    return vector.x < 0 ? SmoothShape::full_turn - angle : angle;
}

} // namespace

Rect pixels_under(Rect box) {
    return Rect::from_edges(box.x >> 1, box.y >> 1, (box.right() + 1) >> 1, (box.bottom() + 1) >> 1);
}

namespace {

/// The samples of one row that lie in a rounded rectangle, first and last; none when `first > last`.
struct SampleRun {
    int first = 0;
    int last = -1;

    /// Of the odd columns from `from`, every second one, `count` in all.
    int count_of(int from, int count) const {
        int inside = 0;
        for (int column = from; column < from + 2 * count; column += 2)
            inside += column >= first && column <= last;
        return inside;
    }
};

/// The same samples as `in_round_rect` takes in, row by row: a sample's distance from the core is at most the whole
/// square root of what the row leaves of the radius.
SampleRun round_rect_run(int row, Rect box, int radius) {
    if (row < box.y || row >= box.bottom())
        return {};
    const Rect core = box.inset(radius);
    const int64_t dy = std::max({core.y - row, row - core.bottom(), 0});
    const int64_t room = int64_t{radius} * radius - dy * dy;
    if (room < 0)
        return {};
    auto reach = static_cast<int64_t>(std::sqrt(static_cast<double>(room)));
    while (reach * reach > room)
        --reach;
    while ((reach + 1) * (reach + 1) <= room)
        ++reach;
    return {static_cast<int>(std::max<int64_t>(box.x, core.x - reach)),
            static_cast<int>(std::min<int64_t>(box.right() - 1, core.right() + reach))};
}

} // namespace

CoverageMask render_smooth_mask(const SmoothShape& shape) {
    if (shape.angle)
        return render_smooth_mask_sampled(shape);
    const Rect box{shape.box.x * eighths_per_half, shape.box.y * eighths_per_half, shape.box.width * eighths_per_half,
                   shape.box.height * eighths_per_half};
    const int radius = shape.radius * eighths_per_half;
    const int thickness = shape.thickness * eighths_per_half;
    const Rect hole = box.inset(thickness);
    const int hole_radius = std::max(0, radius - thickness);
    constexpr int samples_per_side = eighths / 2;

    const Size size = pixels_under(shape.box).size();
    CoverageMask mask{size.width, size.height};
    mask.coverage.reserve(static_cast<size_t>(std::max(0, size.width)) * static_cast<size_t>(std::max(0, size.height)));
    std::vector<SampleRun> shape_runs(samples_per_side);
    std::vector<SampleRun> hole_runs(samples_per_side);
    for (int y = 0; y < size.height; ++y) {
        for (int sample = 0; sample < samples_per_side; ++sample) {
            const int row = y * eighths + 2 * sample + 1;
            shape_runs[sample] = round_rect_run(row, box, radius);
            // Only the hole's samples within the shape are taken away again.
            const SampleRun hole_run = thickness > 0 ? round_rect_run(row, hole, hole_radius) : SampleRun{};
            hole_runs[sample] = {std::max(hole_run.first, shape_runs[sample].first),
                                 std::min(hole_run.last, shape_runs[sample].last)};
        }
        for (int x = 0; x < size.width; ++x) {
            int samples = 0;
            for (int sample = 0; sample < samples_per_side; ++sample)
                samples += shape_runs[sample].count_of(x * eighths + 1, samples_per_side)
                           - hole_runs[sample].count_of(x * eighths + 1, samples_per_side);
            mask.coverage.push_back(static_cast<uint8_t>(samples * 255 / 16));
        }
    }
    return mask;
}

CoverageMask render_smooth_mask_sampled(const SmoothShape& shape) {
    const Rect box{shape.box.x * eighths_per_half, shape.box.y * eighths_per_half, shape.box.width * eighths_per_half,
                   shape.box.height * eighths_per_half};
    const int radius = shape.radius * eighths_per_half;
    const int thickness = shape.thickness * eighths_per_half;
    const auto covers = [&](Point sample) {
        if (!in_round_rect(sample, box, radius))
            return false;
        if (thickness > 0 && in_round_rect(sample, box.inset(thickness), std::max(0, radius - thickness)))
            return false;
        return !shape.angle || direction_of(sample - box.center()) <= *shape.angle;
    };

    return CoverageMask::generate(pixels_under(shape.box).size(), [&](int x, int y) {
        int samples = 0;
        for (int row = 1; row < eighths; row += 2) {
            for (int column = 1; column < eighths; column += 2)
                samples += covers({x * eighths + column, y * eighths + row});
        }
        return samples * 255 / 16;
    });
}
