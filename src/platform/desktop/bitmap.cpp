#include "platform/desktop/bitmap.h"

#include "base/verify.h"

BitMap::BitMap(Size size, int depth) : m_depth(depth) {
    if (size.empty())
        return;
    constexpr uint32_t opaque_black = 0xFF000000;
    m_surface.size = size;
    m_surface.pixels.assign(static_cast<size_t>(size.width) * size.height, has_palette() ? 0 : opaque_black);
}

void BltBitMap(const BitMap& source, Rect area, BitMap& target, Point to) {
    VERIFY(source.has_palette() == target.has_palette(), "Pixels cannot be copied between bitmaps of different depths");
    target.surface().copy_from(source.surface(), area, to);
}
