/*
 * Turns ARGB pictures into pen numbers and draws them on a palette screen. A colour is cut to four
 * bits per channel to find its cell, each cell remembers one pen, and dithering spreads the error
 * that remains. Cells, held pens and recent copies share one state; releasing the pens empties
 * them together and raises the generation, so that copies kept elsewhere can tell that they are
 * stale.
 */
#include "gui/draw/palette_pixels.h"

#include "gui/draw/lru_cache.h"
#include "platform/desktop/rast_port.h"
#include "platform/desktop/screen.h"

#include <array>
#include <bitset>
#include <optional>

namespace {

constexpr int palette_size = 256;
constexpr size_t color_cells = 16 * 16 * 16;
constexpr size_t cached_copies = 64;
constexpr int faintest_alpha = 16; // anything fainter leaves the background alone
constexpr int solid_alpha = 240;   // from here on the background is ignored

struct CopyKey {
    Size size;
    size_t content_hash;

    bool operator==(const CopyKey&) const = default;
};

struct PaletteState {
    int users = 0;
    // Starts at 1, so that a default PenCopy, with generation 0, is not current.
    uint32_t generation = 1;
    std::bitset<palette_size> obtained;
    std::array<std::optional<uint8_t>, color_cells> pen_of_cell;
    LruCache<CopyKey, PenCopy> copies{cached_copies};
};

PaletteState state;

// Red 0x12, green 0xA4 and blue 0xFF give cell 0x1AF, or 431 of 4096.
size_t cell_of(Rgb color) {
    return static_cast<size_t>(red_of(color) >> 4 << 8 | green_of(color) >> 4 << 4 | blue_of(color) >> 4);
}

/// Holds exactly one reference to each pen, however many cells share it.
uint8_t obtain_pen(ColorMap& color_map, Rgb color) {
    const Pen pen = color_map.ObtainBestPen(color, PRECISION_IMAGE);
    const bool usable = pen >= 0 && pen < palette_size;
    if (usable && !state.obtained[pen])
        state.obtained.set(pen);
    else
        color_map.ReleasePen(pen);
    return static_cast<uint8_t>(usable ? pen : color_map.nearest_pen(color));
}

/// Floyd-Steinberg error diffusion, one row at a time from left to right.
class Ditherer {
public:
    explicit Ditherer(int width) : m_row(width + 2), m_next_row(width + 2) {}

    uint8_t map(int x, Argb pixel) {
        const Channels plain = channels_of(pixel);
        Channels wanted;
        // Undoes the premultiplication before adding the carried error: a channel of 64 at alpha
        // 128 counts as 127. Alpha must not be 0, which img_map_to_pens ensures by passing no
        // faint pixels.
        for (size_t channel = 0; channel < wanted.size(); ++channel)
            wanted[channel] = std::clamp(plain[channel] * 255 / alpha_of(pixel) + m_row[x + 1][channel] / 16, 0, 255);

        const uint8_t pen = img_pen_for_rgb(make_rgb(wanted[0], wanted[1], wanted[2]));
        const Channels shown = channels_of(screen().color_map().GetRGB(pen));
        for (size_t channel = 0; channel < wanted.size(); ++channel) {
            const int error = wanted[channel] - shown[channel];
            // Column x + 1 belongs to pixel x, so the spare columns take what falls off either
            // end. The shares are stored undivided: an error of 16 adds 112 here, which map later
            // reads as 7.
            m_row[x + 2][channel] += 7 * error;
            m_next_row[x][channel] += 3 * error;
            m_next_row[x + 1][channel] += 5 * error;
            m_next_row[x + 2][channel] += error;
        }
        return pen;
    }

    void next_row() {
        // The finished row's buffer is reused for the row below, so its old errors must be
        // cleared.
        m_row.swap(m_next_row);
        std::fill(m_next_row.begin(), m_next_row.end(), Channels{});
    }

private:
    using Channels = std::array<int, 3>;

    static Channels channels_of(Rgb color) { return {red_of(color), green_of(color), blue_of(color)}; }

    // Errors in sixteenths, with a spare column at each end.
    std::vector<Channels> m_row;
    std::vector<Channels> m_next_row;
};

uint8_t pen_over(Argb pixel, uint8_t background_pen) {
    const Rgb background = screen().color_map().GetRGB(background_pen);
    // The pixel is premultiplied, so only the background is weighted: 60 at alpha 102 over 200
    // gives 60 + 200 * 153 / 255 = 180.
    return img_pen_for_rgb(combine_channels(pixel, background, [&](int over, int under) {
        return std::min(255, over + under * (255 - alpha_of(pixel)) / 255);
    }));
}

} // namespace

bool PenCopy::is_current() const {
    return generation == state.generation;
}

void img_palette_attach() {
    ++state.users;
}

void img_palette_detach() {
    if (--state.users == 0)
        img_release_pens();
}

void img_release_pens() {
    for (Pen pen = 0; pen < palette_size; ++pen) {
        if (state.obtained[pen])
            screen().color_map().ReleasePen(pen);
    }
    state.obtained.reset();
    state.pen_of_cell = {};
    state.copies.clear();
    ++state.generation;
}

// The first colour to reach a cell chooses its pen; later colours of that cell get the same one,
// even if another pen would be nearer.
uint8_t img_pen_for_rgb(Rgb color) {
    std::optional<uint8_t>& pen = state.pen_of_cell[cell_of(color)];
    if (!pen)
        pen = obtain_pen(screen().color_map(), color);
    return *pen;
}

PenCopy img_map_to_pens(std::span<const Argb> pixels, Size size) {
    PenCopy copy{.generation = state.generation, .opaque = true};
    copy.pens.reserve(pixels.size());
    Ditherer ditherer(size.width);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // The count of pens so far is the index of the next pixel, so the pixels must lie row
            // by row without gaps.
            const Argb pixel = pixels[copy.pens.size()];
            copy.opaque = copy.opaque && alpha_of(pixel) >= solid_alpha;
            // Pen 0 is only a placeholder here: such a pixel also clears the opaque flag, and
            // img_draw_pens then keeps the background.
            copy.pens.push_back(alpha_of(pixel) < faintest_alpha ? 0 : ditherer.map(x, pixel));
        }
        ditherer.next_row();
    }
    return copy;
}

const PenCopy& img_cached_pen_copy(std::span<const Argb> pixels, Size size) {
    const std::string_view content(reinterpret_cast<const char*>(pixels.data()), pixels.size_bytes());
    // The size belongs to the key because the same pixels laid out 2 by 8 or 4 by 4 dither
    // differently.
    return state.copies.get({size, std::hash<std::string_view>{}(content)},
                            [&] { return img_map_to_pens(pixels, size); });
}

void img_draw_pens(RastPort& port, std::span<const Argb> pixels, const PenCopy& copy, Rect area) {
    if (copy.opaque)
        return WriteChunkyPixels(port, area, copy.pens);

    // The mixture depends on what lies beneath, so it is made in a fresh buffer and the cached
    // copy stays as it is.
    std::vector<uint8_t> pens(copy.pens.size());
    ReadPixelArray8(port, area, pens);
    for (size_t i = 0; i < pens.size(); ++i) {
        if (alpha_of(pixels[i]) >= solid_alpha)
            pens[i] = copy.pens[i];
        else if (alpha_of(pixels[i]) >= faintest_alpha)
            pens[i] = pen_over(pixels[i], pens[i]);
    }
    WriteChunkyPixels(port, area, pens);
}
