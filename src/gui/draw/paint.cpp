#include "gui/draw/paint.h"

#include "gui/draw/coverage_mask.h"

#include <cmath>
#include <numbers>

namespace {

int isqrt(int64_t value) {
    return static_cast<int>(std::sqrt(static_cast<double>(value)));
}

/// The corner centre that governs this coordinate; none in the straight middle of a side.
std::optional<int> corner_center(int position, int start, int end, int radius) {
    if (position < start + radius)
        return start + radius;
    if (position >= end - radius)
        return end - radius;
    return std::nullopt;
}

/// The mean of the sixteen texels that a canvas pixel sees; `origin` is the pixel's corner within the stretched box.
int sample_stretched(const AlphaSprite& sprite, Point origin, Size box) {
    int sum = 0;
    for (int y = origin.y + 2; y < origin.y + subpixels; y += 4) {
        for (int x = origin.x + 2; x < origin.x + subpixels; x += 4) {
            if (x < 0 || y < 0 || x >= box.width || y >= box.height)
                continue;
            const int row = y * sprite_size / box.height;
            const int column = x * sprite_size / box.width;
            sum += sprite[static_cast<size_t>(row * sprite_size + column)];
        }
    }
    return sum / full_coverage;
}

/// The mask's coverage at a position in sixteenths of a pixel.
int sample_bilinear(const CoverageMask& mask, int u, int v) {
    const int x = u >> 4;
    const int y = v >> 4;
    const int right = u & (subpixels - 1);
    const int below = v & (subpixels - 1);
    const auto row = [&](int at) { return mask.at(x, at) * (subpixels - right) + mask.at(x + 1, at) * right; };
    return (row(y) * (subpixels - below) + row(y + 1) * below) / (subpixels * subpixels);
}

/// What the nine samples of one pixel found on a ribbon.
struct RibbonSamples {
    static constexpr int count = 9;
    int in_band = 0;
    int on_edge = 0;
    int text_coverage = 0;
};

/// `offset` is the pixel's position relative to the start of the text.
RibbonSamples sample_ribbon(const CoverageMask& text, Point offset) {
    // Turns a diagonal distance in thirds of a pixel into sixteenths along or across the ribbon: 16 / 3 / sqrt(2).
    const auto rotated = [](int thirds) { return thirds * 2896 / 768; };
    const int thickness = text.height * subpixels;

    RibbonSamples samples;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int along = rotated(3 * (offset.x + offset.y) + column + row + 1);
            const int across = rotated(3 * (offset.y - offset.x) + row - column);
            if (across < 0 || across >= thickness)
                continue;
            ++samples.in_band;
            if (across < subpixels || across >= thickness - subpixels)
                ++samples.on_edge;
            samples.text_coverage += sample_bilinear(text, along, across);
        }
    }
    return samples;
}

} // namespace

int paint_distance(int dx, int dy) {
    return isqrt(int64_t{dx} * dx + int64_t{dy} * dy);
}

int paint_sin(int degrees) {
    return static_cast<int>(std::lround(1024 * std::sin(degrees % 360 * std::numbers::pi / 180)));
}

int paint_ease_circ(int progress) {
    progress = std::clamp(progress, 0, 1000);
    return 1000 - isqrt(1'000'000 - progress * progress);
}

int paint_round_coverage(Point pixel, Rect shape, int radius) {
    if (!shape.contains(pixel))
        return 0;
    const auto center_x = corner_center(pixel.x, shape.x, shape.right(), radius);
    const auto center_y = corner_center(pixel.y, shape.y, shape.bottom(), radius);
    if (!center_x || !center_y)
        return full_coverage;

    // Samples lie at the odd eighths of the pixel.
    int coverage = 0;
    for (int row = 1; row < 8; row += 2) {
        for (int column = 1; column < 8; column += 2) {
            const int dx = 8 * (pixel.x - *center_x) + column;
            const int dy = 8 * (pixel.y - *center_y) + row;
            coverage += dx * dx + dy * dy <= 64 * radius * radius;
        }
    }
    return coverage;
}

void paint_round_rect(ArgbImage& canvas, Rect shape, int radius, Rgb color, int opacity) {
    for_each_pixel(canvas, shape, [&](Point at, Argb& pixel) {
        paint_mix(pixel, color, opacity * paint_round_coverage(at, shape, radius) / full_coverage);
    });
}

void paint_blend(ArgbImage& canvas, const ArgbImage& sprite, Point at, int opacity, std::optional<Rgb> tint,
                 Rect clip) {
    const Rect area = clip.intersected({at.x, at.y, sprite.width, sprite.height});
    for_each_pixel(canvas, area, [&](Point position, Argb& pixel) {
        const Argb source = sprite.at(position.x - at.x, position.y - at.y);
        const int alpha = opacity * alpha_of(source) / 255;
        if (tint) {
            paint_mix(pixel, *tint, alpha);
        } else if (alpha_of(source) > 0) {
            pixel = opaque(combine_channels(source, pixel, [&](int over, int under) {
                return std::min(255, opacity * over / 255 + under * (255 - alpha) / 255);
            }));
        }
    });
}

void paint_sprite_blit(ArgbImage& canvas, const ArgbImage& sprite, Point at) {
    paint_blend(canvas, sprite, at, 255, std::nullopt, bounds_of(canvas));
}

void paint_sprite_scaled(ArgbImage& canvas, const AlphaSprite& sprite, Point center, Size size, Rgb color, int opacity,
                         Rect clip) {
    const Point corner{center.x - size.width / 2, center.y - size.height / 2};
    const Rect touched{corner.x >> 4, corner.y >> 4, size.width / subpixels + 2, size.height / subpixels + 2};
    for_each_pixel(canvas, touched.intersected(clip), [&](Point at, Argb& pixel) {
        const Point origin{at.x * subpixels - corner.x, at.y * subpixels - corner.y};
        paint_mix(pixel, color, opacity * sample_stretched(sprite, origin, size) / 255);
    });
}

void paint_ribbon_text(ArgbImage& canvas, const CoverageMask& text, RibbonStyle style, Point corner, Rect clip) {
    const int side = 2 * text.height + text.width;
    const int text_reach = (181 * text.width + 255) / 256; // the text's length over sqrt(2)
    const Point text_start{corner.x - text_reach, corner.y};

    for_each_pixel(canvas, clip.intersected({corner.x - side, corner.y, side, side}), [&](Point at, Argb& pixel) {
        const RibbonSamples samples = sample_ribbon(text, {at.x - text_start.x, at.y - text_start.y});
        paint_mix(pixel, style.band, samples.in_band * 255 / RibbonSamples::count);
        if (style.white_edges)
            paint_mix(pixel, rgb_white, samples.on_edge * 255 / RibbonSamples::count);
        paint_mix(pixel, style.text, samples.text_coverage / RibbonSamples::count);
    });
}
