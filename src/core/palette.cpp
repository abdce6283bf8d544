/*
 * Holds the colours of the current theme by slot and works them out anew when the theme or the
 * accent is set. draw_palette_build copies one column of theme_table, lets an accent replace the
 * service background, and mixes further colours from those already in place, so its steps depend
 * on their order. The result sits in the one `state`, where draw_color looks it up. Both setters
 * store their choice there, rebuild the whole palette and then call the watcher, if one is set.
 */
#include "core/palette.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr size_t theme_count = 4;
constexpr Rgb mixed = 0; // filled in by mix_blue_theme

struct ThemeColors {
    Slot slot;
    // The theme's numeric value picks the column, so this order has to match the values of Theme.
    std::array<Rgb, theme_count> colors; // light, dark, grey, blue
};

/// The slots that are not listed are mixtures of these.
constexpr ThemeColors theme_table[] = {
    {Slot::chat_bg, {0xDDE6EE, 0x0E1621, 0xAAAAAA, 0x0055AA}},
    {Slot::bubble_in, {0xFFFFFF, 0x182533, 0xFFFFFF, 0x00336B}},
    {Slot::bubble_out, {0xEFFDDE, 0x2B5278, 0x6688BB, 0x000022}},
    {Slot::bubble_in_shadow, {0xC3CED8, 0x0A1018, 0x000000, 0x000022}},
    {Slot::bubble_out_shadow, {0xC2DDB0, 0x0A1018, 0x000000, 0x000022}},
    {Slot::text, {0x000000, 0xF5F5F5, 0x000000, 0xFFFFFF}},
    {Slot::meta_in, {0x677887, 0x7D8D9C, 0x6688BB, 0x88AADD}},
    {Slot::accent_out, {0x398032, 0xA8C5E2, 0xFFFFFF, 0xFF8800}},
    {Slot::link, {0x1273AB, 0x93C8F6, 0x203070, 0xFF8800}},
    {Slot::service_bg, {0x8DA2B4, 0x1E2C3A, 0x6688BB, 0x000022}},
    {Slot::service_text, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {Slot::on_accent, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {Slot::panel_bg, {0xFFFFFF, 0x17212B, 0xAAAAAA, 0x0055AA}},
    {Slot::selection_bg, {0x419FD9, 0x2B5278, 0x6688BB, 0xFF8800}},
    {Slot::selection_text, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000022}},
    {Slot::secondary, {0x6D6D6D, 0x8798AA, 0x444444, 0xAACCEE}},
    {Slot::accent_in, {0x40A7E3, 0x3F88C8, 0x2A4A80, 0xFF8800}},
    {Slot::online, {0x4FCE5D, 0x4FCE5D, 0xFFFFFF, 0xFF8800}},
    {Slot::preview_accent, {0x2873A5, 0x6AB3F3, 0x203070, 0xFFFFFF}},
    {Slot::divider, {0xE7E7E7, 0x242F3D, 0x555555, 0x000022}},
    {Slot::field_bg, {0xF1F1F1, 0x242F3D, 0xBBBBBB, 0x00336B}},
    {Slot::scroll_thumb, {0xB8C0C8, 0x3B4A5A, 0x6688BB, 0xFFFFFF}},
    {Slot::danger, {0xCB3523, 0xED6F63, 0x990000, 0xFF8800}},
    {Slot::track_in, {0xE8F2FB, 0x2B3B4C, 0xDDDDDD, 0x265281}},
    {Slot::track_out, {0xD5F1C2, 0x3A6A97, 0x94ACCF, 0x2E2E4A}},
    {Slot::chip_text_out, {0x337535, 0xE0EEFF, 0x000000, 0xFF8800}},
    {Slot::message_selected, {0xABCBE6, 0x192F4E, 0x8B9BB2, 0x4D88C4}},
    {Slot::message_fading, {0xBCD5EA, 0x152739, 0x96A0AF, 0x3377BB}},
    {Slot::message_faded, {0xCCDEEC, 0x121E2D, 0xA0A5AD, 0x1A66B3}},
    {Slot::name_red, {0xC03D33, 0xFF8E86, 0xC03D33, 0xFF8E86}},
    {Slot::name_green, {0x4FAD2D, 0x8DD26E, 0x4FAD2D, 0x8DD26E}},
    {Slot::name_yellow, {0xD09306, 0xF3C45B, 0xD09306, 0xF3C45B}},
    {Slot::name_blue, {0x168ACD, 0x73BDF4, 0x168ACD, 0x73BDF4}},
    {Slot::name_purple, {0x8544D6, 0xB48CF2, 0x8544D6, 0xB48CF2}},
    {Slot::name_pink, {0xCD4073, 0xF784B4, 0xCD4073, 0xF784B4}},
    {Slot::name_sea, {0x2996AD, 0x66D3DC, 0x2996AD, 0x66D3DC}},
    {Slot::name_orange, {0xCE671B, 0xF8A165, 0xCE671B, 0xF8A165}},
    {Slot::avatar_red, {0xC03D33, 0xC03D33, 0xC03D33, 0xC03D33}},
    {Slot::avatar_green, {0x4FAD2D, 0x4FAD2D, 0x4FAD2D, 0x4FAD2D}},
    {Slot::avatar_yellow, {0xD09306, 0xD09306, 0xD09306, 0xD09306}},
    {Slot::avatar_blue, {0x168ACD, 0x168ACD, 0x168ACD, 0x168ACD}},
    {Slot::avatar_purple, {0x8544D6, 0x8544D6, 0x8544D6, 0x8544D6}},
    {Slot::avatar_pink, {0xCD4073, 0xCD4073, 0xCD4073, 0xCD4073}},
    {Slot::avatar_sea, {0x2996AD, 0x2996AD, 0x2996AD, 0x2996AD}},
    {Slot::avatar_orange, {0xCE671B, 0xCE671B, 0xCE671B, 0xCE671B}},
    {Slot::owner_tag, {0x8451BF, 0xA986D2, 0x5A2A80, 0xFF8800}},
    {Slot::admin_tag, {0x36783F, 0x4BA858, 0x1E5E28, 0xAACCEE}},
    {Slot::sidebar_bg, {0x293A4C, 0x0E1621, 0x959595, 0x002A55}},
    {Slot::sidebar_selected_bg, {0x17212B, 0x25303E, 0x6688BB, 0x0055AA}},
    {Slot::sidebar_text, {0x97A4B1, 0x768C9E, 0x000000, 0xAACCEE}},
    {Slot::sidebar_accent, {0x64B9FA, 0x64B9FA, 0xFFFFFF, 0xFF8800}},
    {Slot::sidebar_muted_badge, {0x8393A3, 0x768C9E, 0x555555, 0x557799}},
    {Slot::sidebar_badge_text, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000022}},
    {Slot::code_in, {0x4B6E8B, 0x6090B9, 0x203070, 0xFFAA55}},
    {Slot::code_out, {0x34724D, 0xAED1F3, 0x000000, 0xFFAA55}},
    {Slot::header_bg, {0xF1F1F1, 0x232E3C, 0xBBBBBB, 0x004A94}},
    {Slot::header_button, {0xE3E3E3, 0x19232E, 0xAAAAAA, 0x003F80}},
    {Slot::top_bar_bg, {0xFFFFFF, 0x1B2734, 0xAAAAAA, 0x004A94}},
    {Slot::tooltip_bg, {0xEEF2F5, 0x16222D, 0xFFFFFF, 0x000022}},
    {Slot::tooltip_text, {0x5D6C80, 0xD4E0EA, 0x000000, 0xFFFFFF}},
    {Slot::tooltip_frame, {0xC9D1DB, 0x16222D, 0x000000, 0xFF8800}},
    {Slot::tile_red, {0xF06964, 0xF06964, 0xF06964, 0xF06964}},
    {Slot::tile_green, {0x6DC534, 0x6DC534, 0x6DC534, 0x6DC534}},
    {Slot::tile_yellow, {0xED9F20, 0xED9F20, 0xED9F20, 0xED9F20}},
    {Slot::tile_sky, {0x56B3F5, 0x56B3F5, 0x56B3F5, 0x56B3F5}},
    {Slot::tile_blue, {0x7595FF, 0x7595FF, 0x7595FF, 0x7595FF}},
    {Slot::tile_purple, {0xB580E2, 0xB580E2, 0xB580E2, 0xB580E2}},
    {Slot::tile_orange, {0xF2925B, 0xF2925B, 0xF2925B, 0xF2925B}},
    {Slot::text_selection_in, {0xC2DCF2, 0x2E70A5, 0xAABBDD, mixed}},
    {Slot::text_selection_out, {0xB7DBDB, 0x2E70A5, 0xAABBDD, mixed}},
};

// Starts out as all zeros, so a slot that is neither in theme_table nor mixed later stays 0. The
// index is not checked here; draw_color does that for its callers.
struct ThemePalette {
    std::array<Rgb, slot_count> colors{};

    constexpr Rgb& operator[](Slot slot) { return colors[static_cast<size_t>(slot)]; }
};

/// `a_parts` of one colour with `b_parts` of another, rounded per channel.
constexpr Rgb mix(Rgb a, int a_parts, Rgb b, int b_parts) {
    const int parts = a_parts + b_parts;
    // Adding half the divisor first rounds to the nearest value: 9 parts of 255 with 11 parts of 0
    // give (2295 + 10) / 20 = 115. The parts need no fixed total, only a sum above zero.
    return combine_channels(a, b, [=](int x, int y) { return (x * a_parts + y * b_parts + parts / 2) / parts; });
}

// Hue, saturation and lightness in fixed point.
constexpr int one = 4096;
// Each sixth of the hue circle spans 4096 steps, so the full circle has 24576.
constexpr int hue_sixth = one;
constexpr int hue_circle = 6 * hue_sixth;
// In units of `one`, about 37 percent. accent_shade's formula for the channel range holds only up
// to half of `one`.
constexpr int shade_lightness = 1517;

/// One channel of an HSL colour whose channels run from `low` to `high`.
constexpr int draw_hue_channel(int low, int high, int hue) {
    // Adding a full circle brings negative hues into range before the remainder is taken.
    // accent_shade passes from -3 to 7 sixths, so one circle is enough.
    hue = (hue + hue_circle) % hue_circle;
    if (hue < hue_sixth)
        return low + (high - low) * hue / hue_sixth;
    if (hue < 3 * hue_sixth)
        return high;
    if (hue < 4 * hue_sixth)
        return low + (high - low) * (4 * hue_sixth - hue) / hue_sixth;
    return low;
}

/// The colour's hue and saturation at a fixed lightness, dark enough to carry white text.
constexpr Rgb accent_shade(Rgb accent) {
    const int red = red_of(accent);
    const int green = green_of(accent);
    const int blue = blue_of(accent);
    const auto [darkest, brightest] = std::minmax({red, green, blue});
    const int spread = brightest - darkest;

    int saturation = 0;
    // This is the hue at which red is read, already a third of the circle ahead of the colour's
    // own. A pure red therefore lands in the middle of the stretch where the channel is at `high`.
    int red_hue = 2 * hue_sixth;
    // Without a spread there is no hue, and the divisions below would be by zero; for black and
    // white the smaller of the two sums is zero too.
    if (spread > 0) {
        const int sum = brightest + darkest;
        saturation = std::min(one, spread * one / std::min(sum, 510 - sum));
        if (red == brightest)
            red_hue += (green - blue) * hue_sixth / spread;
        else if (green == brightest)
            red_hue += (blue - red) * hue_sixth / spread + 2 * hue_sixth;
        else
            red_hue += (red - green) * hue_sixth / spread + 4 * hue_sixth;
    }

    const int high = (saturation + one) * shade_lightness / one;
    // Taken from `high` so that the two average exactly shade_lightness.
    const int low = 2 * shade_lightness - high;
    const auto level = [&](int hue) { return (draw_hue_channel(low, high, hue) * 255 + one / 2) / one; };
    return make_rgb(level(red_hue), level(red_hue - 2 * hue_sixth), level(red_hue - 4 * hue_sixth));
}

/// The slots of a code block in one kind of bubble.
struct CodeBlockSlots {
    // `bubble` and `code` are read and must be filled in already; the other three are written by
    // mix_code_block.
    Slot bubble, code, background, header, icon;
};

constexpr CodeBlockSlots code_blocks[] = {
    {Slot::bubble_in, Slot::code_in, Slot::code_bg_in, Slot::code_header_in, Slot::code_icon_in},
    {Slot::bubble_out, Slot::code_out, Slot::code_bg_out, Slot::code_header_out, Slot::code_icon_out},
};

constexpr void mix_code_block(ThemePalette& palette, Theme theme, const CodeBlockSlots& slots) {
    const Rgb bubble = palette[slots.bubble];
    const Rgb code = palette[slots.code];
    switch (theme) {
    case Theme::light:
    case Theme::dark:
        // In the light theme 6 of 50 parts are the code colour: 0x4B6E8B on a white bubble gives
        // 0xE9EEF1. The dark theme instead takes the bubble down to a quarter of its brightness.
        palette[slots.background] = theme == Theme::light ? mix(code, 6, bubble, 44) : mix(bubble, 25, rgb_black, 75);
        palette[slots.header] = mix(code, 3, bubble, 7);
        break;
    case Theme::grey:
        palette[slots.background] = mix(bubble, 9, rgb_black, 1);
        palette[slots.header] = mix(bubble, 80, rgb_black, 20);
        break;
    case Theme::blue:
        palette[slots.background] = mix(rgb_white, 1, bubble, 9);
        palette[slots.header] = mix(rgb_white, 2, bubble, 8);
        break;
    }
    // Has to come after the switch, because it mixes in the background that was just chosen.
    palette[slots.icon] = mix(code, 6, palette[slots.background], 4);
}

// Replaces the `mixed` entries of the table: 9 parts of 0xFF8800 with 11 of 0x00336B make 0x73593B
// for selected text in incoming bubbles.
constexpr void mix_blue_theme(ThemePalette& palette) {
    palette[Slot::service_icon_bg] = mix(rgb_white, 3, palette[Slot::service_bg], 17);
    palette[Slot::text_selection_in] = mix(palette[Slot::selection_bg], 9, palette[Slot::bubble_in], 11);
    palette[Slot::text_selection_out] = mix(palette[Slot::selection_bg], 9, palette[Slot::bubble_out], 11);
}

constexpr ThemePalette draw_palette_build(Theme theme, std::optional<Rgb> accent) {
    ThemePalette palette;
    for (const ThemeColors& row : theme_table)
        palette[row.slot] = row.colors[static_cast<size_t>(theme)];
    // Must precede the mixing of service_icon_bg, which then follows the accent. Half shade and
    // half accent turn pure red into 0xDE0000.
    if (accent)
        palette[Slot::service_bg] = mix(accent_shade(*accent), 1, *accent, 1);

    // Of 50 parts, so the tag's colour makes up 12 percent of its background, or 18 in the blue
    // theme.
    const int tag_parts = theme == Theme::blue ? 9 : 6;
    palette[Slot::owner_tag_bg] = mix(palette[Slot::owner_tag], tag_parts, palette[Slot::panel_bg], 50 - tag_parts);
    palette[Slot::admin_tag_bg] = mix(palette[Slot::admin_tag], tag_parts, palette[Slot::panel_bg], 50 - tag_parts);
    for (const CodeBlockSlots& slots : code_blocks)
        mix_code_block(palette, theme, slots);
    // The grey theme tints the bar with its selection colour in place of accent_in.
    const Rgb bar_accent = palette[theme == Theme::grey ? Slot::selection_bg : Slot::accent_in];
    palette[Slot::top_bar_segment] = mix(bar_accent, 33, palette[Slot::top_bar_bg], 67);

    // The icon's background is set off from service_bg by lightening it in the blue and dark
    // themes and by darkening it in the other two.
    if (theme == Theme::blue)
        mix_blue_theme(palette);
    else if (theme == Theme::dark)
        palette[Slot::service_icon_bg] = mix(rgb_white, 1, palette[Slot::service_bg], 49);
    else
        palette[Slot::service_icon_bg] = mix(palette[Slot::service_bg], 80, rgb_black, 20);
    return palette;
}

struct PaletteState {
    Theme theme = Theme::light;
    std::optional<Rgb> accent;
    ThemePalette palette = draw_palette_build(Theme::light, std::nullopt);
    void (*changed)() = nullptr;
};

// constinit has the light palette worked out at compile time, so draw_color gives real colours
// even before a theme is set. draw_palette_build and what it calls must stay constexpr for this.
constinit PaletteState state;

void rebuild() {
    state.palette = draw_palette_build(state.theme, state.accent);
    // Called after the new palette is in place, so the watcher can read it through draw_color. It
    // also runs when the same theme or accent is set again; a watcher that always calls a setter
    // would recurse without end.
    if (state.changed)
        state.changed();
}

} // namespace

void draw_set_theme(Theme theme) {
    // The value later indexes four-entry arrays, so one out of range falls back to light. The
    // accent is kept across themes.
    state.theme = static_cast<size_t>(theme) < theme_count ? theme : Theme::light;
    rebuild();
}

Theme draw_theme_index() {
    return state.theme;
}

bool draw_theme_is_dark() {
    return state.theme == Theme::dark || state.theme == Theme::blue;
}

void draw_set_accent(bool enabled, Rgb color) {
    // `color` is ignored when `enabled` is false, and service_bg returns to the theme's own.
    state.accent = enabled ? std::optional(color) : std::nullopt;
    rebuild();
}

Rgb draw_color(Slot slot) {
    // A slot out of range gives black instead of reading past the array.
    return static_cast<size_t>(slot) < slot_count ? state.palette[slot] : rgb_black;
}

void draw_watch_palette(void (*changed)()) {
    // There is room for one watcher: a new one replaces the last, and null ends the calls. It is
    // not called until the next change.
    state.changed = changed;
}
