#pragma once
// What the colour preview's parts share of their layout.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class TextFont;
struct ProfileColors;

/// The width of the preview's parts, in pixels for a font 13 pixels high.
constexpr int preview_part_width = 364;

/// Where the gift part's strip of tabs and its cards lie, for a font of height `h` and a part `width` wide.
struct GiftGrid {
    int strip_height = 0;
    int card_width = 0;
    int card_height = 0;
    int gap = 0;
    int margin = 0;
    std::array<int, 3> columns{};
};

GiftGrid gift_grid(int h, int width, bool type_collection);

/// `text` broken into lines of at most `width` pixels in `font`, at most eight of them.
std::vector<std::string_view> colorwin_wrap(const TextFont& font, std::string_view text, int width);

/// The colours of profile option `id` for the current look, or null while the options are unknown.
const ProfileColors* colorwin_profile_option(uint8_t id);
