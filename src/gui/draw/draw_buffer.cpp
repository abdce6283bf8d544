#include "gui/draw/draw_buffer.h"

bool draw_use_buffer(const RastPort& target, int setting) {
    return setting < 0 ? target.is_true_color() : setting > 0;
}

bool draw_buffer_alloc(const RastPort& target, DrawBuffer& buffer, Size size) {
    if (size.empty() || !target.bitmap) {
        draw_buffer_free(buffer);
        return false;
    }
    if (buffer.bitmap.size() != size || buffer.bitmap.depth() != target.bitmap->depth())
        buffer.bitmap = BitMap(size, target.bitmap->depth());
    return true;
}

void draw_buffer_free(DrawBuffer& buffer) {
    buffer = {};
}
