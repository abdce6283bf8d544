#include "platform/desktop/bitmap.h"

#include "base/verify.h"

BitMap::BitMap(Size size, int depth) : m_depth(depth) {
    if (size.empty())
        return;
    constexpr uint32_t opaque_black = 0xFF000000;
    m_surface.size = size;
    m_surface.pixels.resize(static_cast<size_t>(size.width) * size.height); // pen 0
    if (!has_palette())
        host::fill_pixels(m_surface.pixels, opaque_black);
}

void BltBitMap(const BitMap& source, Rect area, BitMap& target, Point to) {
    VERIFY(source.has_palette() == target.has_palette(), "Pixels cannot be copied between bitmaps of different depths");
    target.surface().copy_from(source.surface(), area, to);
}
