#pragma once

// Choosing colours and emoji statuses. The palette and a peer's look are in core/peer_appearance.h.

#include "core/peer_appearance.h"
#include "worker/protocol/keys.h"

/// Added to the colour id in the a of WCMD_SET_EMOJI_STATUS.
enum class LookChange : int32_t {
    profile_color = 0x100, ///< Instead of the name colour.
    with_status = 0x200,   ///< The worn collectible changes too.
};
inline constexpr int32_t look_color_mask = 0xFF;

struct EmojiChoice {
    int64_t id = 0;     ///< The custom emoji's document.
    PictureKey key = 0; ///< 0 while its picture is not known.
};

/// The patterns on offer. The first one stands for "no pattern".
struct BackgroundEmojiList {
    static constexpr size_t most_emojis = 200;

    std::vector<EmojiChoice> emojis;
};

/// The statuses that a channel may choose. The first one stands for "no status".
struct EmojiStatusList {
    static constexpr size_t most_emojis = 800;
    static constexpr size_t most_sections = 40;

    struct Section {
        size_t first = 0;    ///< Its first entry in `emojis`.
        FixedText<64> title; ///< Empty for the first section.
    };

    std::vector<EmojiChoice> emojis;
    std::vector<Section> sections;
};
