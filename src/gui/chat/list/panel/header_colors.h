#pragma once

#include "worker/protocol/chat_row.h"

#include "base/argb.h"

#include <optional>

/// How a peer has dressed the header of its profile. What is not set keeps the theme's colour.
struct HeaderColors {
    struct Background {
        Rgb edge = 0;
        Rgb center = 0; ///< Behind the picture; the same for a plain colour.
    };

    std::optional<Background> background;
    std::optional<Rgb> icons; ///< And the buttons' texts.
    std::optional<Rgb> name;
    std::optional<Rgb> status;
    std::optional<Rgb> star;
    std::optional<Rgb> rosette;

    PictureKey pattern = 0; ///< Repeated round the picture.
    Rgb pattern_color = 0;
    int pattern_opacity = 0; ///< 0 to 255.
};

HeaderColors ChatList_ProfileColours(const ChatListRow& profile);
