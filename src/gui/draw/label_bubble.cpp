#include "gui/draw/label_bubble.h"

#include "gui/draw/scale.h"

#include <cstdlib>

namespace {

constexpr int margin = 2; // around the shape, for its outline
constexpr int eighths = 8;
constexpr int highlight_crossing_ms = 320; // for the highlight to move by its own width
constexpr int rest_ms = 1000;              // between two passes
constexpr int last_rest_cut_ms = 300;

/// Whether a point lies in the pill grown by `growth`, or in its pointer. Everything is in eighths of a pixel.
bool paint_label_shape(const LabelBubble& label, Point point, int growth, std::optional<int> pointer_x) {
    const int height = label.pill.height * eighths;
    const int radius = height / 2;
    const int dx = std::max({radius - point.x, point.x - (label.pill.width * eighths - radius), 0});
    const int dy = point.y - radius;
    if (dx * dx + dy * dy <= (radius + growth) * (radius + growth))
        return true;
    return pointer_x && dy >= 0
           && point.y <= height + label.pointer_height * eighths + growth - std::abs(*pointer_x - point.x);
}

/// The pointer's position within the pill in eighths of a pixel; none when it would leave the straight part.
std::optional<int> pointer_position(const LabelBubble& label, int column) {
    const int x = column - margin;
    const int end_width = (label.pill.height + 1) / 2 + label.pointer_height;
    if (x <= end_width || x >= label.pill.width - end_width)
        return std::nullopt;
    return x * eighths;
}

void build_masks(LabelBubble& label, int pointer_column) {
    const std::optional<int> pointer = pointer_position(label, pointer_column);
    const auto coverage = [&](int x, int y, int growth) {
        int samples = 0;
        for (int row = 1; row < eighths; row += 2) {
            for (int column = 1; column < eighths; column += 2) {
                const Point sample{(x - margin) * eighths + column, (y - margin) * eighths + row};
                samples += paint_label_shape(label, sample, growth, pointer);
            }
        }
        return samples;
    };

    const Size size{label.canvas.width, label.canvas.height - label.slide};
    label.masks_pointer = pointer_column;
    label.shape = CoverageMask::generate(size, [&](int x, int y) { return coverage(x, y, 0) * 255 / full_coverage; });
    label.outline = CoverageMask::generate(size, [&](int x, int y) {
        return (coverage(x, y, eighths / 2) - coverage(x, y, -eighths / 2)) * 255 / full_coverage;
    });
}

/// How brightly the highlight shines on a column, in thousandths: most in the middle of its band.
int glow_at(const LabelBubble& label, int column, int highlight) {
    const int into_band = column - margin - (highlight - label.highlight_width);
    if (highlight <= 0 || into_band < 0 || into_band > label.highlight_width)
        return 0;
    const int position = into_band * 1000 / label.highlight_width;
    return 2 * std::min(position, 1000 - position);
}

/// Replaces `coverage` (out of 255) of one premultiplied pixel with another.
Argb cover(Argb under, Argb over, int coverage) {
    const int alpha = alpha_of(under) + (alpha_of(over) - alpha_of(under)) * coverage / 255;
    return static_cast<Argb>(alpha) << 24 | paint_lerp_color(under, over, coverage, 255);
}

Argb label_pixel(const LabelBubble& label, int x, int y, int glow) {
    const Rgb fill = paint_lerp_color(label.colors.fill, label.colors.highlight, glow, 1000);
    Argb pixel = premultiplied(fill, label.shape.at(x, y));
    pixel = cover(pixel, premultiplied(label.colors.outline, glow * 255 / 1000), label.outline.at(x, y));
    return cover(pixel, opaque(rgb_white), label.text.at(x - label.text_at.x, y - label.text_at.y));
}

} // namespace

std::optional<LabelBubble> paint_label_build(const TextFont& font, std::string_view text, LabelColors colors,
                                             int font_height) {
    if (text.empty())
        return std::nullopt;

    const FontScale scale{font_height};
    LabelBubble label;
    label.colors = colors;
    label.text = draw_bold_text_mask(font, text, 1);
    label.text_at = {margin + scale(8), margin + scale(2)};
    label.pill = {label.text.width + scale(16), label.text.height + scale(5)};
    label.pointer_height = scale(4);
    label.slide = scale(12);
    label.canvas = {label.pill.width + 2 * margin, label.pill.height + label.pointer_height + 2 * margin + label.slide};
    label.highlight_width = 3 * label.pill.height;
    label.highlight_travel = label.pill.width + label.highlight_width;
    label.highlight_ms = label.highlight_travel * highlight_crossing_ms / label.highlight_width;
    return label;
}

int paint_label_duration(const LabelBubble& label, int passes) {
    return passes * (label.highlight_ms + rest_ms) - last_rest_cut_ms;
}

void paint_label(LabelBubble& label, ArgbImage& canvas, int pointer_x, int highlight, int progress) {
    if (progress <= 0)
        return;
    if (label.masks_pointer != pointer_x)
        build_masks(label, pointer_x);

    progress = std::min(progress, 1000);
    ArgbImage frame(label.shape.width, label.shape.height);
    for_each_pixel(frame, bounds_of(frame), [&](Point at, Argb& pixel) {
        pixel = label_pixel(label, at.x, at.y, glow_at(label, at.x, highlight));
    });
    const Point at{0, label.slide * progress / 1000};
    paint_blend(canvas, frame, at, progress * 255 / 1000, std::nullopt, bounds_of(canvas));
}
