#include "gui/draw/smooth_mask.h"

#include <algorithm>
#include <cstdlib>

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

CoverageMask render_smooth_mask(const SmoothShape& shape) {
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
