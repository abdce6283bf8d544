/*
 * Draws the built-in pictograms by scaling their packed coverage to the wanted size, tinting the
 * result and copying it to the screen. Every drawing call ends in `icon_draw_scaled`, which gets
 * the scaled picture from `find_scaled` and, on a true-colour screen, recolours it in place
 * through `icon_tint`. Scaled pictures stay in a cache by icon and size, together with the tint
 * they carry. A helper thread can scale a batch beforehand; it works on its own data, and its
 * pictures enter the cache when the next icon is looked up.
 */
#include "gui/draw/icons.h"

#include "base/verify.h"
#include "gui/draw/packed_art.h"
#include "gui/draw/pixels.h"
#include "picture/scale.h"
#include "platform/desktop/rast_port.h"
#include "platform/system/helper_thread.h"

#include <algorithm>
#include <future>
#include <map>

namespace {

constexpr int native_size = 26;
constexpr int min_side = 2;
constexpr int max_side = 256;
constexpr int gradient_end = 1000;

/// On a palette screen a pixel is either set, from this alpha on, or left alone.
constexpr int solid_alpha = 110;

/// Some icons appear in two or three sizes on one screen, and scaling costs far more than tinting.
constexpr size_t max_sizes_per_icon = 4;

/// An icon at one size, in the colours it was last drawn with. Tinting leaves the alpha as it is.
struct ScaledIcon {
    ArgbImage image;
    std::vector<GradientStop> tint;
};

// Ordered maps, so that `icon_drawn_sizes` lists by icon and then by size. Their nodes stay where
// they are when others are added, so a pointer from `find_scaled` holds until that icon's sizes
// are cleared or the cache is freed.
std::map<Icon, std::map<int, ScaledIcon>> cache;

struct RenderedAhead {
    IconSize key;
    ArgbImage image;
};

std::future<std::vector<RenderedAhead>> coming;

// Rounds to the nearest pixel: a native side of 24 at size 16 gives (384 + 13) / 26 = 15. A tiny
// icon keeps one pixel, and 0 stays 0 to mark what is no icon.
int scaled_side(int native_side, int size) {
    return native_side == 0 ? 0 : std::max(1, (size * native_side + native_size / 2) / native_size);
}

// Leaves the cache alone, because `icon_render_ahead` also runs it on the helper thread. The
// coverage becomes the alpha of black pixels, and `icon_tint` puts the colour in later.
ArgbImage icon_scale(Icon icon, int width, int height) {
    const PackedPixels packed = packed_icon(icon).coverage;
    ArgbImage scaled(width, height);
    std::ranges::transform(img_scale_area(unpack_pixels(packed, 1), packed.width, packed.height, width, height),
                           scaled.pixels.begin(), [](int alpha) { return with_alpha(rgb_black, alpha); });
    return scaled;
}

bool is_drawn(Icon icon, int size) {
    const int width = icon_width(icon, size);
    const int height = icon_height(icon, size);
    // An icon with a side of 0 fails the first test, so `Icon::none` needs no case of its own.
    return std::min(width, height) >= min_side && std::max(width, height) <= max_side;
}

void take_rendered_ahead() {
    if (!coming.valid())
        return;
    // Waits for the helper thread if it is still at work. `get` also leaves the future invalid, so
    // the batch is taken once and later calls return at the test above.
    for (RenderedAhead& rendered : coming.get()) {
        auto& sizes = cache[rendered.key.icon];
        // A size that is already in the cache wins, since it may carry a tint, and the limit per
        // icon holds for this batch too.
        if (sizes.size() < max_sizes_per_icon && !sizes.contains(rendered.key.size))
            sizes[rendered.key.size].image = std::move(rendered.image);
    }
}

/// Null when there is nothing to draw.
ScaledIcon* find_scaled(Icon icon, int size) {
    take_rendered_ahead();
    if (!is_drawn(icon, size))
        return nullptr;

    auto& sizes = cache[icon];
    if (!sizes.contains(size)) {
        // A fifth size drops all four earlier ones of this icon, and with them any pointer to them
        // that was still held.
        if (sizes.size() == max_sizes_per_icon)
            sizes.clear();
        // The new entry has an empty tint, which matches no real list of stops, so the first
        // `icon_tint` always colours the black pixels.
        sizes[size].image = icon_scale(icon, icon_width(icon, size), icon_height(icon, size));
    }
    return &sizes[size];
}

// Each tint is worked out from the alpha alone, not from the colours of the last one, so changing
// tints again and again loses nothing.
void icon_tint(ScaledIcon& scaled, std::span<const GradientStop> stops) {
    if (std::ranges::equal(scaled.tint, stops))
        return;
    scaled.tint.assign(stops.begin(), stops.end());

    ArgbImage& image = scaled.image;
    if (stops.size() == 1) {
        // Most icons take one ink, the same at every position, and most of their pixels are empty or covered: those
        // stay empty or take the ink as it is.
        const Rgb color = rgb_of(stops.front().color);
        for (Argb& pixel : image.pixels) {
            const int alpha = alpha_of(pixel);
            if (alpha == 255)
                pixel = opaque(color);
            else if (alpha != 0)
                pixel = premultiplied(color, alpha);
        }
        return;
    }
    // Gives the centre of a column or row in thousandths of the side: with 10 columns the first is
    // at 50 and the last at 950.
    const auto share = [](int index, int count) { return gradient_end * (2 * index + 1) / (2 * count); };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Rows count downwards, so subtracting them makes the position rise towards the top
            // right. In a 10 by 10 icon the bottom left pixel gets (50 - 950 + 1000) / 2 = 50 and
            // the top right one 950.
            const int position = (share(x, image.width) - share(y, image.height) + gradient_end) / 2;
            image.at(x, y) = premultiplied(icon_gradient_color(stops, position), alpha_of(image.at(x, y)));
        }
    }
}

// Fills each stretch of solid pixels in a row with one rectangle rather than pixel by pixel.
// Alphas of 0, 120, 200 and 50 give a single run that starts at column 1 and is 2 wide.
void fill_solid_runs(RastPort& port, const ArgbImage& image, Point top_left) {
    const auto is_solid = [](Argb pixel) { return alpha_of(pixel) >= solid_alpha; };
    for (int y = 0; y < image.height; ++y) {
        const auto row = image.row(y);
        for (auto run = std::ranges::find_if(row, is_solid); run != row.end();) {
            const auto end = std::find_if_not(run, row.end(), is_solid);
            RectFill(port,
                     Rect{static_cast<int>(run - row.begin()), y, static_cast<int>(end - run), 1}.translated(top_left));
            run = std::find_if(end, row.end(), is_solid);
        }
    }
}

/// With the gradient on a true-colour screen, and with the ink on a palette screen.
void icon_draw_scaled(RastPort& port, Icon icon, Point top_left, int size, std::span<const GradientStop> stops,
                      Ink ink) {
    ScaledIcon* scaled = find_scaled(icon, size);
    if (!scaled)
        return;
    // The palette branch looks at the alpha only, so it leaves the cached tint as it is.
    if (port.is_true_color()) {
        icon_tint(*scaled, stops);
        img_draw_pixels(port, scaled->image.pixels, Rect::at(top_left, {scaled->image.width, scaled->image.height}));
    } else {
        draw_set_color(port, ink);
        fill_solid_runs(port, scaled->image, top_left);
    }
}

} // namespace

int icon_width(Icon icon, int size) {
    return scaled_side(packed_icon(icon).native_width, size);
}

int icon_height(Icon icon, int size) {
    return scaled_side(packed_icon(icon).native_height, size);
}

void icon_draw(RastPort& port, Icon icon, Point top_left, int size, Ink ink) {
    // A single stop takes the short path in `icon_tint`, where the position does not matter.
    const GradientStop plain[] = {{0, ink.rgb()}};
    icon_draw_scaled(port, icon, top_left, size, plain, ink);
}

void icon_draw_centered(RastPort& port, Icon icon, Point center, int size, Ink ink) {
    icon_draw(port, icon, center - Point{icon_width(icon, size) / 2, icon_height(icon, size) / 2}, size, ink);
}

void icon_draw_clipped(RastPort& port, Icon icon, Point top_left, int size, Ink ink, Rect clip) {
    const ClipScope clipping(port, Region(clip));
    icon_draw(port, icon, top_left, size, ink);
}

void icon_draw_gradient(RastPort& port, Icon icon, Point top_left, int size, std::span<const GradientStop> stops,
                        Pen pen) {
    // Without stops nothing is drawn. The ink for a palette screen is built from the colour
    // halfway along the gradient and the caller's pen.
    if (!stops.empty())
        icon_draw_scaled(port, icon, top_left, size, stops, Ink(icon_gradient_color(stops, gradient_end / 2), pen));
}

Rgb icon_gradient_color(std::span<const GradientStop> stops, int position) {
    VERIFY(!stops.empty(), "A gradient needs a stop");
    const auto next = std::ranges::find_if(stops, [=](GradientStop stop) { return stop.position >= position; });
    if (next == stops.end())
        return rgb_of(stops.back().color);
    if (next == stops.begin())
        return rgb_of(next->color);
    // Here the previous stop lies strictly before the position and the next one at or after it, so
    // the span between them is never 0, even when two stops share a position. With stops at 0 and
    // 1000, position 250 mixes 250 parts of 1000.
    const GradientStop previous = next[-1];
    return paint_lerp_color(previous.color, next->color, position - previous.position,
                            next->position - previous.position);
}

void icon_free_cache() {
    // A batch that was not taken yet has to go as well, or the next lookup would put its pictures
    // into the emptied cache.
    coming = {};
    cache.clear();
}

// Reads the cache as it stands: sizes that were cleared to make room are not listed, while those
// rendered ahead are, once they have been taken.
std::vector<IconSize> icon_drawn_sizes() {
    std::vector<IconSize> drawn;
    for (const auto& [icon, sizes] : cache) {
        for (const auto& [size, scaled] : sizes)
            drawn.push_back({icon, size});
    }
    return drawn;
}

void icon_render_ahead(std::vector<IconSize> sizes) {
    // The lambda owns its list, so the caller's may go. A batch from an earlier call that was not
    // taken is replaced by this one.
    coming = run_beside([sizes = std::move(sizes)] {
        std::vector<RenderedAhead> rendered;
        for (const IconSize& key : sizes) {
            if (is_drawn(key.icon, key.size))
                rendered.push_back(
                    {key, icon_scale(key.icon, icon_width(key.icon, key.size), icon_height(key.icon, key.size))});
        }
        return rendered;
    });
}
