/*
 * Moves pixels between memory and a port, by a route that depends on its depth. True colour ports
 * blend directly, while palette ports go through the cached pen copy.
 */
#include "gui/draw/pixels.h"

#include "gui/draw/palette_pixels.h"
#include "platform/desktop/rast_port.h"

bool img_can_draw(const RastPort& port) {
    return port.bitmap != nullptr;
}

bool img_draw_pixels(RastPort& port, std::span<const Argb> pixels, Rect area) {
    if (!img_can_draw(port) || pixels.empty() || area.empty())
        return false;
    // A palette port skips the mapping to pens when the area lies wholly outside the clip bounds;
    // the call still returns true.
    if (port.is_true_color())
        BlendPixelArray(port, area, pixels);
    else if (area.intersects(port.clip_bounds()))
        img_draw_pens(port, pixels, img_cached_pen_copy(pixels, area.size()), area);
    return true;
}

bool img_draw_pixels(RastPort& port, const ArgbImage& image, Point at) {
    return img_draw_pixels(port, image.pixels, {at.x, at.y, image.width, image.height});
}

std::optional<ArgbImage> img_read_pixels(const RastPort& port, Rect area) {
    if (!port.bitmap || !port.is_true_color() || area.empty())
        return std::nullopt;
    ArgbImage image(area.width, area.height, opaque(rgb_black));
    ReadPixelArray(port, area, image.pixels);
    return image;
}
