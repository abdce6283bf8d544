#pragma once

#include "base/verify.h"
#include "platform/desktop/rast_port.h"

/// An off-screen bitmap for a view that composes its picture before showing it.
struct DrawBuffer {
    BitMap bitmap;

    bool empty() const { return bitmap.empty(); }

    /// A port into the buffer, whose top left corner is (0, 0), with the font of the port that it stands in for.
    RastPort port_like(const RastPort& target) { return {.bitmap = &bitmap, .font = target.font}; }

    void copy_to(RastPort& target, Point at) const { BltBitMapRastPort(bitmap, bitmap.bounds(), target, at); }
};

/// The setting that buffers only where drawing is seen as it happens. Here it never is: each window draws into a
/// bitmap of its own, which the host shows once the pass is over, so a buffer would only hold a copy of the view's
/// pixels for as long as the paint takes. 0 never buffers, and anything above always does.
inline constexpr int automatic_buffering = -1;

bool draw_use_buffer(const RastPort& target, int setting);

/// Makes the buffer fit `target` at this size; one that does already keeps its pixels. A new one's pixels are unset:
/// the caller paints all of them before any is shown. An empty size frees it and gives false.
bool draw_buffer_alloc(const RastPort& target, DrawBuffer& buffer, Size size);
void draw_buffer_free(DrawBuffer& buffer);

/// The bytes that freed buffers have held since the last call. A buffer is taken and let go within one pass of the
/// loop, which leaves the heap's free room as it was, but its pages are in memory again.
size_t draw_buffers_let_go();

/// Has `paint(RastPort&, Rect)` fill `area`: through the buffer when the setting says so, else directly with clipping.
/// The rectangle that it gets is the area in the coordinates of the port that it gets.
void draw_buffered(RastPort& target, Rect area, DrawBuffer& buffer, int setting, auto paint) {
    if (draw_use_buffer(target, setting) && draw_buffer_alloc(target, buffer, area.size())) {
        RastPort port = buffer.port_like(target);
        paint(port, buffer.bitmap.bounds());
        VERIFY(buffer.bitmap.all_set(), "A view left pixels of its buffer unpainted");
        buffer.copy_to(target, area.origin());
    } else {
        const ClipScope clipped(target, area);
        paint(target, area);
    }
}
