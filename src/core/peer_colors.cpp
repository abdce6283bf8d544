/*
 * Turns a peer or a colour id into the finished colours of its name, stripes and quotes. One store
 * holds the service's table, the known peers and the override; `peercolor_for_peer` applies the
 * override, looks the peer up, and takes its collectible colours or else those of its colour id.
 * Ids 0 to 6 use the theme, as do ids for which the table has no colours. A spec holds copies, so
 * callers must ask again after the theme, the table or a peer changes. The blend, contrast and
 * lightness functions use nothing of the store.
 */
#include "core/peer_colors.h"

#include "base/argb.h"

#include <cmath>

namespace {

constexpr size_t max_peers = 512;

/// The theme's colour number for each of the ids that need no table.
constexpr std::array<unsigned, 7> default_color_numbers{0, 7, 4, 1, 6, 3, 5};
constexpr uint8_t default_stripe_alpha = 230;

// `keys[i]` belongs to `peers[i]`, so both vectors must change together. Once they are full,
// `oldest` is the index to overwrite next.
struct PeerColorStore {
    std::optional<ColorPalette> table;
    std::vector<uint32_t> keys; ///< Of `peers`, kept apart because every drawn name searches them.
    std::vector<PeerAppearance> peers;
    size_t oldest = 0;
    uint32_t override_source = 0;
    uint32_t override_target = 0;
};

PeerColorStore store;

PeerAppearance* find_peer(uint32_t key) {
    const auto found = std::ranges::find(store.keys, key);
    return found != store.keys.end() ? &store.peers[static_cast<size_t>(found - store.keys.begin())] : nullptr;
}

// The remainder gives ids beyond the first seven a theme colour too: 9 leaves 2, which selects
// number 4, purple in both the name and the avatar run.
unsigned default_color_number(uint32_t color_index) {
    return default_color_numbers[color_index % default_color_numbers.size()];
}

/// `colors` are one to three.
PeerColorSpec explicit_spec(Rgb main, std::span<const Rgb> colors) {
    // `slot` stays empty because these colours are not the theme's. The spec's arrays have three
    // places, which the capacity of `NameColors` respects.
    PeerColorSpec spec{.main = rgb_of(main), .stripe_count = static_cast<uint8_t>(colors.size())};
    std::ranges::transform(colors, spec.stripes.begin(), rgb_of);
    std::fill_n(spec.stripe_alphas.begin(), colors.size(), 255);
    return spec;
}

// An empty result sends the caller to the theme's colours. The id must be below `color_id_count`,
// because it indexes `by_id` directly.
std::span<const Rgb> table_colors(uint32_t color_index) {
    if (color_index < default_color_numbers.size() || !store.table || !store.table->name.received)
        return {};
    const ColorOption& option = store.table->name.by_id[color_index];
    if (!option.present)
        return {};
    return draw_theme_is_dark() ? option.dark_name.view() : option.light_name.view();
}

PeerColorSpec collectible_spec(const CollectibleColor& color) {
    const bool dark = draw_theme_is_dark();
    const Rgb main = dark ? color.dark_accent.value_or(color.light_accent) : color.light_accent;
    // Without dark stripes the light ones serve, and without those the main colour becomes the
    // single stripe, so `explicit_spec` gets at least one colour.
    const auto stripes = dark && color.dark.count > 0 ? color.dark.view() : color.light.view();
    PeerColorSpec spec = explicit_spec(main, stripes.empty() ? std::span(&main, 1) : stripes);
    spec.gift_emoji = color.gift_emoji;
    spec.collectible = true;
    return spec;
}

/// An sRGB channel as light, 0 to 65535.
int linear(int channel) {
    static const auto table = [] {
        std::array<int, 256> values{};
        for (size_t i = 0; i < values.size(); ++i) {
            const double encoded = static_cast<double>(i) / 255;
            const double light = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
            values[i] = static_cast<int>(std::lround(65535 * light));
        }
        return values;
    }();
    return table[static_cast<size_t>(channel)];
}

/// 10,000 times the channels' scale.
int brightness(int red, int green, int blue) {
    return 2126 * red + 7152 * green + 722 * blue;
}

uint32_t luminance_with_flare(Rgb color) {
    // A twentieth of 65535, which also keeps the divisor in `peercolor_contrast` above zero. Black
    // gives 3277 and white 68812, hence 100 * 68812 / 3277 = 2099.
    constexpr int flare = 3277; // 0.05
    const int luminance = brightness(linear(red_of(color)), linear(green_of(color)), linear(blue_of(color))) / 10'000;
    return static_cast<uint32_t>(luminance + flare);
}

} // namespace

void peercolor_set_table(const ColorPalette& table) {
    store.table = table;
}

const ColorPalette* peercolor_table() {
    return store.table ? &*store.table : nullptr;
}

PeerStored peercolor_store_peer(const PeerAppearance& peer) {
    PeerAppearance* known = find_peer(peer.key);
    // Key 0 is never stored, so searching for it finds nothing.
    if (peer.key == 0 || (known && *known == peer))
        return PeerStored::nothing;
    if (known) {
        *known = peer;
        return PeerStored::changed;
    }

    if (store.peers.size() < max_peers) {
        store.keys.push_back(peer.key);
        store.peers.push_back(peer);
    } else {
        // Index 0 holds the first peer added, and each newcomer moves the mark on by one. An
        // update leaves a peer in its place, so age counts from its arrival, not from its last
        // change.
        store.keys[store.oldest] = peer.key;
        store.peers[store.oldest] = peer;
        store.oldest = (store.oldest + 1) % max_peers;
    }
    return PeerStored::added;
}

const PeerAppearance* peercolor_find_peer(uint32_t key) {
    return find_peer(key);
}

uint8_t peercolor_index(uint32_t key) {
    const PeerAppearance* peer = find_peer(key);
    return peer ? peer->color_index : static_cast<uint8_t>(key % default_color_numbers.size());
}

Slot peercolor_name_pen(uint32_t key) {
    return avatar_slot(default_color_number(peercolor_index(key)));
}

PeerColorSpec peercolor_stripes(uint32_t color_index) {
    color_index %= color_id_count;
    if (const auto colors = table_colors(color_index); !colors.empty())
        return explicit_spec(colors[0], colors);

    const Slot slot = name_slot(default_color_number(color_index));
    const Rgb color = draw_color(slot);
    return {.main = color, .stripes = {color}, .stripe_alphas = {default_stripe_alpha}, .slot = slot};
}

PeerColorSpec peercolor_for_peer(uint32_t key) {
    // The key is replaced once, without following a chain.
    if (key != 0 && key == store.override_source)
        key = store.override_target;
    const PeerAppearance* peer = find_peer(key);
    if (!peer)
        return peercolor_stripes(key % default_color_numbers.size());

    PeerColorSpec spec =
        peer->collectible ? collectible_spec(*peer->collectible) : peercolor_stripes(peer->color_index);
    spec.pattern_emoji = peer->name_pattern_emoji;
    return spec;
}

void peercolor_set_override(uint32_t source, uint32_t target) {
    store.override_source = source;
    store.override_target = target;
}

void peercolor_reset() {
    store = {};
}

uint32_t peercolor_blend(uint32_t a, uint32_t b, uint32_t alpha) {
    const auto share = static_cast<int>(alpha);
    // Adding 127 rounds the division to the nearest value: 200 over 100 at alpha 128 gives 38427 /
    // 255 = 150.
    return combine_channels(a, b,
                            [=](int top, int below) { return (top * share + below * (255 - share) + 127) / 255; });
}

uint32_t peercolor_contrast(uint32_t a, uint32_t b) {
    const auto [darker, lighter] = std::minmax({luminance_with_flare(a), luminance_with_flare(b)});
    return 100 * lighter / darker;
}

bool peercolor_is_light(uint32_t color) {
    // 0.72 * 255 * 10,000, compared with the encoded channels rather than linear light. Pure green
    // reaches 1,823,760 and is just not light.
    constexpr int threshold = 1'836'000; // 72 per cent
    return brightness(red_of(color), green_of(color), blue_of(color)) > threshold;
}
