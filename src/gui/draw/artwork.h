#pragma once

// The pictures built into the program. They are drawn by assets/generators/artwork.py. GUI task only.

#include "platform/picture_file/argb_image.h"

#include <array>
#include <string_view>

enum class Artwork : uint8_t {
    logo,         ///< Emblem and name, in the proportions of `logo_width` and `logo_height`. All others are square.
    logo_on_dark, ///< The same for dark backgrounds.
    program_icon,
    notify_badge, ///< A small emblem in the lower right corner.

    // Speech bubbles for forum topics, without their letter.
    topic_blue,
    topic_yellow,
    topic_violet,
    topic_green,
    topic_rose,
    topic_red,
    topic_grey,

    // Illustrations.
    gift,
    direct_messages,
    discussion,
    auto_delete,
    blocked_users,
    padlock_and_key,
    monkey,
    monkey_covering_eyes,
    light_bulb,
    mailbox,
    duck_and_safe,

    // White shapes for animations; see `artwork_sprite`.
    confetti,
    sparkle,
};

inline constexpr int logo_width = 314;
inline constexpr int logo_height = 90;

/// Where a topic's letter is centred, in thousandths of the bubble's height.
inline constexpr int topic_letter_center = 474;

inline constexpr std::string_view default_wallpaper_path = "PROGDIR:Backgrounds/Telegram.jpg";

/// The picture at any size above 0, premultiplied. All are stored large enough for double scale.
ArgbImage artwork_render(Artwork artwork, int width, int height);

/// The same, kept until this picture is asked for in another size or `artwork_free_cache` is called.
const ArgbImage& artwork_pixels(Artwork artwork, int width, int height);

void artwork_free_cache();
/// Begins to render the picture on another thread, for the next `artwork_pixels` that asks for it at this size.
void artwork_render_ahead(Artwork artwork, int width, int height);
/// Whether `artwork_pixels` would give the picture without waiting for the thread that renders it ahead.
bool artwork_ready(Artwork artwork);

inline constexpr int sprite_size = 32;
using AlphaSprite = std::array<uint8_t, sprite_size * sprite_size>;

/// The picture's coverage, row by row.
AlphaSprite artwork_sprite(Artwork artwork);
