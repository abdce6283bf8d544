/*
 * Renders round swatches with up to three colours, an optional ring and an optional bite, and
 * keeps the results in a small cache shared by all callers. Drawing hashes the look, finds or
 * renders its pixels and hands them to the port. Where the port cannot take pixels, plain discs
 * stand in, without stripes, alphas or the bite.
 */
#include "gui/windows/colors/swatch.h"

#include "gui/draw/ink.h"
#include "gui/draw/pixels.h"
#include "gui/draw/scale.h"
#include "gui/draw/shapes.h"

#include <array>

namespace {

constexpr size_t cache_size = 24;

struct Cached {
    uint32_t key = 0;
    int size = 0;
    ArgbImage pixels;
};

// A ring of slots: `next` is the one to overwrite. A hit does not move an entry, so the one
// rendered longest ago goes first.
struct {
    std::array<Cached, cache_size> entries;
    size_t next = 0;
} cache;

class Fnv {
public:
    template <typename Value>
    void add(Value value) {
        // Bytes are taken from the lowest up by shifting, so padding and the machine's byte order
        // do not enter the hash.
        for (size_t byte = 0; byte < sizeof(Value); ++byte) {
            m_hash ^= static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * byte));
            m_hash *= 16'777'619u;
        }
    }
    // The lowest bit is forced on, so a key is never 0, the value that marks an unused slot.
    uint32_t value() const { return m_hash | 1; }

private:
    uint32_t m_hash = 2'166'136'261u;
};

// Must cover each field that render() reads, or two different looks would share pixels. The spec's
// main colour is left out because only the disc fallback uses it.
uint32_t key_of(const SwatchLook& look) {
    Fnv hash;
    hash.add(look.size);
    hash.add(look.font_height);
    hash.add(look.spec.stripe_count);
    for (size_t index = 0; index < 3; ++index) {
        hash.add(look.spec.stripes[index]);
        hash.add(look.spec.stripe_alphas[index]);
    }
    hash.add(look.selected);
    hash.add(look.ring);
    hash.add(look.cut);
    return hash.value();
}

int64_t squared(int64_t value) {
    return value * value;
}

ArgbImage render(const SwatchLook& look) {
    const int size = look.size;
    const FontScale scale{look.font_height};
    ArgbImage image(size, size);
    // All lengths in eighths of a pixel.
    const int64_t centre = 4 * size;
    const int64_t radius = 4 * size;
    // This comes to -8 * cut: a circle of the same radius whose centre lies `cut` pixels left of
    // the image. With size 20 and cut 3 the bite reaches 10 - 3 = 7 pixels in at mid-height.
    const int64_t cut_centre = centre - (size * 4 + look.cut * 8);
    // Half the diagonal of a square standing on its corner. Size 40 gives 48 * 1414 / 1000 = 67
    // eighths, a square with sides of about 12 pixels.
    const int64_t diamond = int64_t{size} * 48 / 40 * 1414 / 1000;
    const int inset = scale(3) > 0 ? scale(3) : 1;
    const int ring_width = std::max(scale(2), 1);
    // With size 40, inset 3 and width 2 the radius is 160, the middle 136 and the ring runs from
    // 128 to 144: two pixels wide, two pixels in from the edge.
    const int64_t ring_middle = radius - 8 * inset;
    const int64_t ring_inner = ring_middle - 4 * ring_width;
    const int64_t ring_outer = ring_middle + 4 * ring_width;
    const int stripes = std::clamp<int>(look.spec.stripe_count, 1, 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint64_t alpha = 0, red = 0, green = 0, blue = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Four samples per axis at 1, 3, 5 and 7 eighths, which lie evenly about the
                    // pixel's middle.
                    const int64_t px = 8 * x + 1 + 2 * sx;
                    const int64_t py = 8 * y + 1 + 2 * sy;
                    const int64_t distance2 = squared(px - centre) + squared(py - centre);
                    if (distance2 > squared(radius))
                        continue;
                    if (look.cut > 0 && squared(px - cut_centre) + squared(py - centre) <= squared(radius))
                        continue;
                    int stripe = 0;
                    // The lower right half takes the second colour. The diamond is tested
                    // afterwards because it lies over both halves.
                    if (stripes >= 2 && px + py > 2 * centre)
                        stripe = 1;
                    if (stripes == 3 && std::abs(px - centre) + std::abs(py - centre) <= diamond)
                        stripe = 2;
                    uint32_t color = look.spec.stripes[static_cast<size_t>(stripe)];
                    int sample_alpha = look.spec.stripe_alphas[static_cast<size_t>(stripe)];
                    // An alpha of 0 counts as unset and means opaque.
                    if (sample_alpha == 0)
                        sample_alpha = 255;
                    if (look.selected && distance2 >= squared(ring_inner) && distance2 <= squared(ring_outer)) {
                        color = look.ring;
                        sample_alpha = 255;
                    }
                    alpha += static_cast<uint64_t>(sample_alpha);
                    red += static_cast<uint64_t>(red_of(color) * sample_alpha);
                    green += static_cast<uint64_t>(green_of(color) * sample_alpha);
                    blue += static_cast<uint64_t>(blue_of(color) * sample_alpha);
                }
            }
            // Skipped samples add nothing, which smooths the edges. The colour sums already carry
            // alpha, so 4080 = 16 * 255 yields premultiplied channels: eight opaque samples of red
            // 255 give red 127 and alpha 127.
            image.at(x, y) = with_alpha(
                make_rgb(static_cast<int>(red / 4080), static_cast<int>(green / 4080), static_cast<int>(blue / 4080)),
                static_cast<int>(alpha / 16));
        }
    }
    return image;
}

} // namespace

// The reference points into the cache and its pixels are replaced once later misses come round to
// that slot, so it should be used at once and not kept.
const ArgbImage& colorwin_swatch_pixels(const SwatchLook& look) {
    const uint32_t key = key_of(look);
    for (const Cached& entry : cache.entries) {
        if (entry.key == key && entry.size == look.size)
            return entry.pixels;
    }
    Cached& entry = cache.entries[cache.next];
    cache.next = (cache.next + 1) % cache_size;
    entry = {key, look.size, render(look)};
    return entry.pixels;
}

void colorwin_draw_swatch(RastPort& port, Point at, const SwatchLook& look) {
    if (look.size <= 0)
        return;
    if (img_can_draw(port) && port.is_true_color() && img_draw_pixels(port, colorwin_swatch_pixels(look), at))
        return;
    const FontScale scale{look.font_height};
    const Rect box{at.x, at.y, look.size, look.size};
    if (!look.selected)
        return draw_smooth_round_rect(port, box, look.size / 2, Ink(look.spec.main));
    // Gives the ring the same place as in the pixels: with scaled lengths 3, 1 and 2 it starts 2
    // pixels in, and the main disc covers it from 4 pixels in.
    const int outer = std::max(scale(3) - scale(1), 0);
    const Rect ring = box.inset(outer);
    draw_smooth_round_rect(port, ring, ring.width / 2, Ink(look.ring));
    const Rect disc = ring.inset(scale(2));
    draw_smooth_round_rect(port, disc, disc.width / 2, Ink(look.spec.main));
}
