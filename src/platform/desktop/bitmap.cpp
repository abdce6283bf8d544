/*
 * Sets up the pixels of bitmaps, owned or lent, and copies between them. Where assertions are on,
 * unset true-colour pixels hold a marker that `all_set` later searches for, so a forgotten pixel
 * can be noticed.
 */
#include "platform/desktop/bitmap.h"

#include "base/verify.h"

#include <algorithm>

BitMap::BitMap(Size size, int depth) : BitMap(size, depth, Start::black) {}

BitMap::BitMap(Size size, int depth, Start start) : m_depth(depth) {
    if (size.empty())
        return;
    constexpr uint32_t opaque_black = 0xFF000000;
    m_surface.size = size;
    m_surface.pixels.resize(static_cast<size_t>(size.width) * size.height); // unset
    // A palette bitmap is filled even when asked to stay unset, and it never gets the marker.
    if (has_palette())
        host::fill_pixels(m_surface.pixels, 0);
    else if (start == Start::black)
        host::fill_pixels(m_surface.pixels, opaque_black);
#ifndef NDEBUG
    else
        host::fill_pixels(m_surface.pixels, unset_pixel);
#endif
}

BitMap BitMap::to_paint_over(Size size, int depth) {
    return {size, depth, Start::unset};
}

BitMap BitMap::over_lent(std::span<uint32_t> pixels, Size size, int depth) {
    // The bitmap draws straight into the lent memory, so that must outlast it.
    VERIFY(pixels.size() == static_cast<size_t>(size.width) * size.height, "Lent pixels do not match their size");
    BitMap bitmap;
    bitmap.m_depth = depth;
    bitmap.m_surface.size = size;
    bitmap.m_surface.pixels = host::Pixels::lent(pixels);
    return bitmap;
}

bool BitMap::all_set() const {
#ifndef NDEBUG
    if (!has_palette())
        return std::ranges::find(m_surface.pixels, unset_pixel) == m_surface.pixels.end();
#endif
    return true;
}

void BitMap::mark_unset() {
#ifndef NDEBUG
    if (!has_palette())
        host::fill_pixels(m_surface.pixels, unset_pixel);
#endif
}

void BltBitMap(const BitMap& source, Rect area, BitMap& target, Point to) {
    // Compares the kind of pixel, not the exact depth: two different depths above 8 may be mixed.
    VERIFY(source.has_palette() == target.has_palette(), "Pixels cannot be copied between bitmaps of different depths");
    target.surface().copy_from(source.surface(), area, to);
}
