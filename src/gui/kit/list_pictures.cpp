/*
 * Draws built-in artwork at the size of the square it is given, directly or from a list's
 * callback.
 */
#include "gui/kit/list_pictures.h"

#include "gui/draw/pixels.h"

bool draw_builtin_image(Artwork picture, RastPort& port, Rect square) {
    return !square.empty()
           && img_draw_pixels(port, artwork_pixels(picture, square.width, square.height), square.origin());
}

ListPictureCallback gui_picture_hook(Artwork picture) {
    // The callback holds its own copy of `picture`.
    return [picture](RastPort& port, Rect square, uint32_t) { draw_builtin_image(picture, port, square); };
}
