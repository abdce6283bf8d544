#pragma once

#include "platform/desktop/geometry.h"
#include "platform/host/surface.h"

/// Pixels to draw into. Above 8 bits a pixel is 0xFFRRGGBB; on a palette bitmap its top byte is its pen instead.
class BitMap {
public:
    static constexpr int palette_depth = 8;
    static constexpr int true_color_depth = 32;

    BitMap() = default;
    /// Black, or pen 0. Take the depth from the bitmap that this one will be copied to.
    explicit BitMap(Size size, int depth = true_color_depth);
    /// One whose pixels are all painted over before any is read or shown, which saves setting them first. A palette
    /// bitmap still starts at pen 0. Where assertions are on, true-colour pixels start as `unset_pixel`.
    static BitMap to_paint_over(Size size, int depth);
    /// One over pixels that a window system lends, as they are; see `host::Pixels`.
    static BitMap over_lent(std::span<uint32_t> pixels, Size size, int depth);
    /// Never a pixel of a picture: the top byte of a true-colour one is 0xFF.
    static constexpr uint32_t unset_pixel = 0x00FF00FF;
    /// Whether every pixel has been set since `to_paint_over` or `mark_unset`; always true where assertions are off.
    bool all_set() const;
    /// Treats the pixels as `to_paint_over` leaves them, such as lent ones that are all painted over before any is
    /// shown. Where assertions are off it does nothing.
    void mark_unset();

    Size size() const { return m_surface.size; }
    int width() const { return size().width; }
    int height() const { return size().height; }
    Rect bounds() const { return m_surface.bounds(); }
    bool empty() const { return size().empty(); }
    int depth() const { return m_depth; }
    bool has_palette() const { return m_depth <= palette_depth; }
    bool is_lent() const { return m_surface.pixels.is_lent(); }

    host::Surface& surface() { return m_surface; }
    const host::Surface& surface() const { return m_surface; }

private:
    enum class Start : uint8_t { black, unset };
    BitMap(Size size, int depth, Start start);

    host::Surface m_surface;
    int m_depth = true_color_depth;
};

/// Copies `area` of `source` to `to`, clipped to both bitmaps. They have the same depth and may be the same.
void BltBitMap(const BitMap& source, Rect area, BitMap& target, Point to);
