#pragma once

// The service's colour table and a peer's choice from it, as the worker reports them. Colours are 0xRRGGBB; an emoji
// is the key of its picture, which is 0 until the worker has it.

#include "base/fixed_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

template <size_t Capacity>
struct ColorList {
    uint8_t count = 0;
    std::array<uint32_t, Capacity> colors{};

    std::span<const uint32_t> view() const { return {colors.data(), std::min<size_t>(count, Capacity)}; }

    /// A colour beyond the capacity is dropped.
    void add(uint32_t color) {
        if (count < Capacity)
            colors[count++] = color;
    }

    bool operator==(const ColorList&) const = default;
};

using NameColors = ColorList<3>;

struct ProfileColors {
    ColorList<4> palette; ///< What the colour's button shows.
    ColorList<4> background;
    ColorList<4> story;
};

/// One choice of the service. A name colour fills the name lists, a profile colour the profile lists.
struct ColorOption {
    bool present = false;
    bool hidden = false;
    uint8_t channel_min_level = 0;
    uint8_t group_min_level = 0;
    NameColors light_name;
    NameColors dark_name; ///< The light ones again when the service sent none.
    ProfileColors light_profile;
    ProfileColors dark_profile;
};

inline constexpr size_t color_id_count = 64;

struct ColorOptions {
    std::array<ColorOption, color_id_count> by_id;
    std::vector<uint8_t> order; ///< The ids as the service listed them.
    bool received = false;
};

struct ColorPalette {
    ColorOptions name;
    ColorOptions profile;
};

/// A name colour that comes with a collectible gift.
struct CollectibleColor {
    uint64_t id = 0;
    uint32_t light_accent = 0;
    std::optional<uint32_t> dark_accent;
    NameColors light;
    NameColors dark;
    uint32_t gift_emoji = 0;

    bool operator==(const CollectibleColor&) const = default;
};

struct PeerEmojiStatus {
    enum class Kind : uint8_t { none = 0, emoji = 1, collectible = 2 };

    Kind kind = Kind::none;
    uint64_t emoji_id = 0;
    uint32_t emoji = 0;

    // Of a collectible only.
    uint64_t collectible_id = 0;
    uint32_t pattern_emoji = 0;
    uint32_t center_color = 0;
    uint32_t edge_color = 0;
    uint32_t pattern_color = 0;
    uint32_t text_color = 0;
    FixedText<48> title;

    bool operator==(const PeerEmojiStatus&) const = default;
};

inline constexpr uint8_t no_profile_color = 255;

struct PeerAppearance {
    uint32_t key = 0;
    uint8_t color_index = 0; ///< The name colour's id; for a peer without one, its 64-bit id modulo 7.
    uint8_t profile_color_index = no_profile_color;
    std::optional<CollectibleColor> collectible;
    uint64_t name_pattern_id = 0; ///< The custom emoji repeated behind the peer's quotes.
    uint32_t name_pattern_emoji = 0;
    uint64_t profile_pattern_id = 0;
    uint32_t profile_pattern_emoji = 0;
    PeerEmojiStatus status;

    bool operator==(const PeerAppearance&) const = default;
};
