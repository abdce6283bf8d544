/*
 * Works out the colours of a profile's header from the appearance known for its peer. A
 * collectible status goes before a chosen profile colour; with neither, the background stays the
 * theme's and only the pattern's values are filled in. Those values are set first and partly
 * overwritten by the two functions that take a peer's colours, so these have to run afterwards.
 */
#include "gui/chat/list/panel/header_colors.h"

#include "core/peer_colors.h"

namespace {

/// Up to this contrast ratio, times 100, a colour of the theme is too faint on a header.
constexpr uint32_t faint_contrast = 549;
constexpr uint32_t slight_tint = 51;

// The limit itself counts as faint: 549 is too faint, 550 is not.
bool is_faint_on(Rgb background, Slot slot) {
    return peercolor_contrast(draw_color(slot), background) <= faint_contrast;
}

Rgb nearly_white_on(Rgb background) {
    return peercolor_blend(rgb_white, background, 192);
}

void set_background(HeaderColors& colors, HeaderColors::Background background, Rgb rosette) {
    colors.background = background;
    // Once a header has its own background, its icons no longer follow the theme: they are black
    // on a light edge colour and white on a dark one.
    colors.icons = peercolor_is_light(background.edge) ? rgb_black : rgb_white;
    // Star and rosette stay unset, and so keep the theme's accent, where that accent can be read
    // on the header.
    if (is_faint_on(background.edge, Slot::accent_in)) {
        colors.star = nearly_white_on(background.edge);
        colors.rosette = rosette;
    }
}

void take_collectible(HeaderColors& colors, const PeerEmojiStatus& status) {
    const Rgb edge = status.edge_color;
    set_background(colors, {edge, status.center_color}, peercolor_blend(status.center_color, edge, slight_tint));
    colors.name = colors.status = status.text_color;

    const Rgb darker = peercolor_blend(rgb_black, status.pattern_color, draw_theme_is_dark() ? 140 : 160);
    // The darkened colour is used just where it stands out more from the edge. On a tie the status
    // keeps its own pattern colour.
    const bool darker_shows_better = peercolor_contrast(darker, edge) > peercolor_contrast(status.pattern_color, edge);
    colors.pattern = status.pattern_emoji;
    colors.pattern_color = darker_shows_better ? darker : status.pattern_color;
    colors.pattern_opacity = 255;
}

const ProfileColors* profile_colors(uint8_t id) {
    const ColorPalette* table = peercolor_table();
    // The range of the id is tested before it is used as an index. A colour without a background
    // in the current theme also counts as none, so callers can rely on at least one background
    // colour.
    if (!table || id >= color_id_count || !table->profile.by_id[id].present)
        return nullptr;
    const ColorOption& option = table->profile.by_id[id];
    const ProfileColors& variant = draw_theme_is_dark() ? option.dark_profile : option.light_profile;
    return variant.background.view().empty() ? nullptr : &variant;
}

Rgb rosette_color(const ProfileColors& chosen, Rgb edge) {
    const std::span<const Rgb> palette = chosen.palette.view();
    if (palette.empty())
        return nearly_white_on(edge);
    // A single palette colour is blended with white; of several, the last is blended with black.
    return peercolor_blend(palette.size() == 1 ? rgb_white : rgb_black, palette.back(), slight_tint);
}

void take_profile_colors(HeaderColors& colors, const ProfileColors& chosen) {
    const std::span<const Rgb> background = chosen.background.view();
    const Rgb edge = background[0];
    // With one colour the centre equals the edge, which the backdrop draws as a plain fill.
    set_background(colors, {edge, background.size() > 1 ? background[1] : edge}, rosette_color(chosen, edge));
    if (is_faint_on(edge, Slot::text))
        colors.name = rgb_white;
    // A name that had to turn white takes the status with it, even where the theme's secondary
    // colour could be read.
    if (colors.name || is_faint_on(edge, Slot::secondary))
        colors.status = nearly_white_on(edge);
    colors.pattern_color = rgb_black;
    colors.pattern_opacity = 204;
}

} // namespace

HeaderColors ChatList_ProfileColours(const ChatListRow& profile) {
    HeaderColors colors;
    const PeerAppearance* appearance = peercolor_find_peer(profile.peer_key);
    // For an unknown peer nothing is set: the theme's colours remain, and a pattern of 0 draws
    // none.
    if (!appearance)
        return colors;
    colors.pattern = appearance->profile_pattern_emoji;
    colors.pattern_color = draw_theme_is_dark() ? 0x808080 : 0x4D4D4D;
    colors.pattern_opacity = 153;
    if (appearance->status.kind == PeerEmojiStatus::Kind::collectible)
        take_collectible(colors, appearance->status);
    else if (const ProfileColors* chosen = profile_colors(appearance->profile_color_index))
        take_profile_colors(colors, *chosen);
    return colors;
}
