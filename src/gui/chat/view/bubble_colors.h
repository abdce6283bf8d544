#pragma once

#include "gui/draw/ink.h"
#include "worker/protocol/keys.h"

#include <array>

/// The colours that differ between incoming and outgoing bubbles.
struct BubbleColors {
    Slot bubble;
    Slot shadow;
    Slot secondary; ///< Small print.
    Slot accent;    ///< Coloured text.
    Slot control;   ///< Filled buttons.
    Slot track;
    Slot chip_text;
    Slot code;
    Slot code_bg;
    Slot code_header;
    Slot code_icon;
    Slot selection;
};

const BubbleColors& bubble_colors(bool outgoing);

/// The colours of a box with a bar at its left: a quote, a reply, a link preview or a contact.
struct QuoteColours {
    std::array<Rgb, 3> bar{};
    int bar_count = 1;
    Rgb background = 0;
    Rgb name = 0;
    PictureKey pattern_emoji = 0;
    PictureKey gift_emoji = 0;

    Ink name_ink() const;
    /// The name's colour, moved towards the text's as far as it takes to stand out from `background` by 4.5 to 1.
    Ink readable_name_ink() const;
};

QuoteColours colours_for_peer(PeerKey peer, bool outgoing);
