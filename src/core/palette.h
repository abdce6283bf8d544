#pragma once

#include "base/argb.h"

#include <cstddef>
#include <cstdint>

/// The role of a colour. Everything the program draws takes its colour from one of these 80 slots, which the current
/// theme fills. "in" and "out" say whether the colour is used in an incoming or an outgoing bubble.
enum class Slot : uint8_t {
    chat_bg = 0,
    bubble_in = 1,
    bubble_out = 2,
    bubble_in_shadow = 3,
    bubble_out_shadow = 4,
    text = 5,
    meta_in = 6,    ///< Time, tags and other small print in an incoming bubble.
    accent_out = 7, ///< Accent and small print in an outgoing bubble.
    link = 8,
    service_bg = 9,    ///< Pills and notices floating over the chat background; tinted by the wallpaper.
    service_text = 10, ///< Text on `service_bg`.
    on_accent = 11,    ///< Text and glyphs on accent surfaces and avatars.
    panel_bg = 12,
    selection_bg = 13, ///< Selected rows and text, filled buttons.
    selection_text = 14,
    secondary = 15, ///< Grey text and icons.
    accent_in = 16, ///< Accent of incoming bubbles and of controls.
    online = 17,
    preview_accent = 18, ///< Sender and media summary in a chat row.
    divider = 19,
    field_bg = 20, ///< Input fields, hovered rows, section bands.
    scroll_thumb = 21,
    danger = 22,
    track_in = 23, ///< Waveforms, poll tracks, reaction chips, quotes.
    track_out = 24,
    chip_text_out = 25,
    message_selected = 26, ///< Row behind a selected message; a highlight fades through the next two slots.
    message_fading = 27,
    message_faded = 28,
    name_red = 29, ///< First of the eight sender-name colours: see `name_slot`.
    name_green = 30,
    name_yellow = 31,
    name_blue = 32,
    name_purple = 33,
    name_pink = 34,
    name_sea = 35,
    name_orange = 36,
    avatar_red = 37, ///< First of the eight avatar colours: see `avatar_slot`.
    avatar_green = 38,
    avatar_yellow = 39,
    avatar_blue = 40,
    avatar_purple = 41,
    avatar_pink = 42,
    avatar_sea = 43,
    avatar_orange = 44,
    owner_tag = 45,
    admin_tag = 46,
    owner_tag_bg = 47,
    admin_tag_bg = 48,
    sidebar_bg = 49,
    sidebar_selected_bg = 50,
    sidebar_text = 51,
    sidebar_accent = 52, ///< The selected tab's content, and unread badges.
    sidebar_muted_badge = 53,
    sidebar_badge_text = 54,
    code_in = 55,
    code_out = 56,
    code_bg_in = 57,
    code_bg_out = 58,
    code_header_in = 59,
    code_header_out = 60,
    code_icon_in = 61,
    code_icon_out = 62,
    service_icon_bg = 63, ///< A disc on `service_bg`.
    header_bg = 64,       ///< Profile headers, title bars, picture placeholders.
    header_button = 65,
    top_bar_bg = 66,
    top_bar_segment = 67, ///< The other segments of the pinned bar's indicator.
    tooltip_bg = 68,
    tooltip_text = 69,
    tooltip_frame = 70,
    tile_red = 71, ///< First of the seven icon-tile colours: see `tile_slot`.
    tile_green = 72,
    tile_yellow = 73,
    tile_sky = 74,
    tile_blue = 75,
    tile_purple = 76,
    tile_orange = 77,
    text_selection_in = 78,
    text_selection_out = 79,
};

inline constexpr size_t slot_count = 80;

/// The slot `steps` places after `first`, for the runs of related slots.
constexpr Slot slot_after(Slot first, unsigned steps) {
    return static_cast<Slot>(static_cast<unsigned>(first) + steps);
}

/// Sender-name colour 0-7.
constexpr Slot name_slot(unsigned number) {
    return slot_after(Slot::name_red, number % 8);
}

/// Avatar colour 0-7.
constexpr Slot avatar_slot(unsigned number) {
    return slot_after(Slot::avatar_red, number % 8);
}

/// Icon-tile colour 0-6; a higher number gives the last.
constexpr Slot tile_slot(unsigned number) {
    return number < 7 ? slot_after(Slot::tile_red, number) : Slot::tile_orange;
}

/// The built-in themes, numbered as the setting "theme" stores them.
enum class Theme : uint8_t { light = 0, dark = 1, grey = 2, blue = 3 };

// The palette belongs to the GUI task. It starts as the light theme without an accent.

/// An unknown theme selects the light one.
void draw_set_theme(Theme theme);
Theme draw_theme_index();
bool draw_theme_is_dark();

/// Tints `Slot::service_bg` with a colour (the wallpaper's average), or stops doing so.
void draw_set_accent(bool enabled, Rgb color);

/// Black for a number that is no slot.
Rgb draw_color(Slot slot);

/// Names the one function that is called after every change of the palette.
void draw_watch_palette(void (*changed)());
