#pragma once

// The round colour swatches of the colour window and of the name-colour chip.

#include "core/peer_colors.h"
#include "platform/desktop/geometry.h"
#include "platform/picture_file/argb_image.h"

struct RastPort;

struct SwatchLook {
    int size = 0; ///< Pixels, square.
    int font_height = 13;
    PeerColorSpec spec;
    bool selected = false;
    uint32_t ring = 0; ///< Of a selected swatch; the background's colour gives a gap.
    int cut = 0;       ///< Pixels of a bite out of the left side, for a second swatch to sit in.
};

/// Premultiplied pixels, kept for the 24 looks used last.
const ArgbImage& colorwin_swatch_pixels(const SwatchLook& look);

/// Through pixels on a deep screen, else as a disc.
void colorwin_draw_swatch(RastPort& port, Point at, const SwatchLook& look);
