#include "gui/draw/logo.h"

#include "core/palette.h"
#include "gui/draw/artwork.h"
#include "gui/draw/pixels.h"
#include "gui/draw/scale.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"

Size logo_size() {
    return {desktop_scaled(logo_width), desktop_scaled(logo_height)};
}

namespace {

Artwork themed_logo() {
    return draw_theme_is_dark() ? Artwork::logo_on_dark : Artwork::logo;
}

} // namespace

void logo_render_ahead() {
    artwork_render_ahead(themed_logo(), logo_size().width, logo_size().height);
}

bool logo_draw(RastPort& port, Point at) {
    const Size size = logo_size();
    return img_draw_pixels(port, artwork_pixels(themed_logo(), size.width, size.height), at);
}

void logo_draw_band(RastPort& port, Rect band, int top_margin) {
    draw_fill_rect(port, band, Slot::panel_bg);
    if (logo_draw(port, {band.x + (band.width - logo_size().width) / 2, band.y + top_margin}))
        return;
    const FontScope bold(port, FSF_BOLD);
    draw_text_centered(port, band, "Corvalen", Slot::link);
}
