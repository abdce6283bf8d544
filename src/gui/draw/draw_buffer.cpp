#include "gui/draw/draw_buffer.h"

#include <utility>

bool draw_use_buffer(const RastPort&, int setting) {
    return setting > 0;
}

bool draw_buffer_alloc(const RastPort& target, DrawBuffer& buffer, Size size) {
    if (size.empty() || !target.bitmap) {
        draw_buffer_free(buffer);
        return false;
    }
    if (buffer.bitmap.size() != size || buffer.bitmap.depth() != target.bitmap->depth())
        buffer.bitmap = BitMap::to_paint_over(size, target.bitmap->depth());
    return true;
}

namespace {

size_t let_go = 0;

} // namespace

void draw_buffer_free(DrawBuffer& buffer) {
    let_go += buffer.bitmap.surface().pixels.capacity() * sizeof(uint32_t);
    buffer = {};
}

size_t draw_buffers_let_go() {
    return std::exchange(let_go, 0);
}
