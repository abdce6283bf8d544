/*
 * Looks up a peer's colours by key and paints them at the right end of a row in one of two forms.
 * Several stripes, a profile colour or a collectible status lead to one or two round swatches and
 * an early return. Otherwise a tinted pill is drawn that holds the name or a gift emoji. Both
 * forms are placed from the right edge leftwards, and the left edge is returned so that the caller
 * knows where free space ends.
 */
#include "gui/windows/colors/name_chip.h"

#include "core/palette.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/scale.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/windows/colors/swatch.h"

namespace {

constexpr size_t longest_name = 99;

/// The colours of a profile option's button for the theme; none where the option has none for it.
std::optional<PeerColorSpec> profile_spec(const PeerAppearance& peer) {
    // The index is compared with the number of ids before it is used on the table. An option that
    // is absent, or has no colours for the current theme, gives no spec.
    const ColorPalette* table = peercolor_table();
    if (!table || !table->profile.received || peer.profile_color_index >= color_id_count)
        return std::nullopt;
    const ColorOption& option = table->profile.by_id[peer.profile_color_index];
    if (!option.present)
        return std::nullopt;
    const ColorList<4>& palette = (draw_theme_is_dark() ? option.dark_profile : option.light_profile).palette;
    if (palette.count == 0)
        return std::nullopt;
    PeerColorSpec spec;
    spec.main = palette.colors[0];
    spec.stripe_count = palette.count >= 2 ? 2 : 1;
    // The third stripe can stay 0, since the stripe count set here is at most 2. A single colour
    // is repeated in the second place.
    spec.stripes = {palette.colors[0], palette.count >= 2 ? palette.colors[1] : palette.colors[0], 0};
    spec.stripe_alphas = {255, 255, 255};
    return spec;
}

} // namespace

int peercolor_draw_name(RastPort& port, Rect row, uint32_t key, std::string_view name) {
    const int h = port.text_height();
    const FontScale scale{h};
    const int l = scale(20);
    const PeerAppearance* peer = peercolor_find_peer(key);
    // An unknown peer still gets a colour, derived from its key alone.
    const uint8_t index = peer ? peer->color_index : peercolor_index(key);
    PeerColorSpec spec = peercolor_stripes(index);
    const bool has_profile = peer && peer->profile_color_index != no_profile_color;
    const bool has_status = peer && peer->status.kind == PeerEmojiStatus::Kind::collectible;
    // The free space to the right of what is drawn. Where the scale leaves lengths as they are, it
    // is 48 - 6 - 20 = 22, and 14 for a single stripe.
    int t = scale(48) - scale(6) - l;
    if (spec.stripe_count < 2)
        t -= scale(8);
    const int u = scale(8);
    const int right = row.right();

    if (spec.stripe_count >= 2 || has_profile || has_status) {
        const int x = right - t - l;
        const int y = row.y + (row.height - l) / 2;
        colorwin_draw_swatch(
            port, {x, y}, {.size = l, .font_height = h, .spec = spec, .cut = has_profile || has_status ? scale(3) : 0});
        if (!has_profile && !has_status)
            return x;
        // The second swatch overlaps the first by 5/13 - 1 pixels and sits in its bite; over index 0 it covers it.
        const int second = index == 0 ? x : x - (l - scale(5) + 1);
        // A collectible status takes precedence over a profile colour, as there is room for one
        // second swatch.
        if (has_status) {
            PeerColorSpec disc;
            disc.main = peer->status.center_color;
            disc.stripes = {disc.main, disc.main, disc.main};
            disc.stripe_alphas = {255, 255, 255};
            colorwin_draw_swatch(port, {second, y}, {.size = l, .font_height = h, .spec = disc});
            const int emoji = l * 7 / 10;
            img_draw_photo(port, {second + (l - emoji) / 2, y + (l - emoji) / 2, emoji, emoji}, keep_transparency,
                           peer->status.emoji);
        } else if (const std::optional<PeerColorSpec> profile = profile_spec(*peer)) {
            colorwin_draw_swatch(port, {second, y}, {.size = l, .font_height = h, .spec = *profile});
        }
        return second;
    }

    const int pill_height = h + 2 * scale(2);
    const bool gift_emoji = peer && peer->collectible && peer->collectible->gift_emoji != 0;
    const FontScope bold(port, FSF_BOLD);
    int width = gift_emoji ? h + 2 * u : draw_text_width(port, name.substr(0, longest_name)) + 2 * u;
    // The pill is held to the row's width, then raised again to its own height, so that the round
    // ends still fit in a very narrow row. A row 10 wide and a pill 17 high give a width of 17.
    width = std::min(std::max(width, pill_height), std::max(row.width, 0));
    width = std::max(width, pill_height);
    const int x = right - t - width;
    const int y = row.y + (row.height - pill_height) / 2;
    const Rgb background = draw_color(Slot::panel_bg);
    uint32_t fill_color = spec.main;
    if (peer && peer->collectible) {
        fill_color = peer->collectible->light_accent;
        // Less contrast with black than with white means a dark panel, and then the dark accent is
        // used if the collectible has one.
        const bool darker = peercolor_contrast(background, 0x000000) < peercolor_contrast(background, 0xFFFFFF);
        if (peer->collectible->dark_accent && darker)
            fill_color = *peer->collectible->dark_accent;
    }
    draw_smooth_round_rect(port, {x, y, width, pill_height}, pill_height / 2,
                           Ink(peercolor_blend(fill_color, background, spec.tint_alpha)));
    if (gift_emoji) {
        img_draw_photo(port, {x + u, y + (pill_height - h) / 2, h, h}, keep_transparency,
                       peer->collectible->gift_emoji);
    } else if (width - 2 * u > 0) {
        const std::string text = draw_text_ellipsized(port, name.substr(0, longest_name), width - 2 * u, "...");
        const Ink ink = spec.slot ? Ink(*spec.slot) : Ink(spec.main);
        draw_text(port, {x + u, centered_baseline(port, {x, y, width, pill_height})}, text, ink);
    }
    return x;
}
