#pragma once

// The catalogue of gifts, and collectibles.

#include "base/fixed_text.h"
#include "worker/protocol/keys.h"

#include <array>
#include <vector>

/// The a of WCMD_STAR_GIFTS, with the form of its text.
enum class GiftListKind : int32_t {
    catalogue = 0, ///< -> StarGiftCatalogue
    own = 1,       ///< The offset of the page before. -> GiftList
    resale = 2,    ///< The id of a kind of gift, blank, the offset. -> GiftList
};

/// A kind of gift of which some are offered for resale.
struct StarGiftEntry {
    int64_t gift_id = 0;
    PictureKey sticker_key = 0;
    int32_t resale_count = 0;
    int32_t min_resale_stars = 0;
    bool brings_colors = false;
    FixedText<64> title;
};

struct StarGiftCatalogue {
    static constexpr size_t most_gifts = 128;

    std::vector<StarGiftEntry> gifts;
};

/// The name colours that come with a collectible; 24-bit RGB.
struct GiftColors {
    uint32_t accent = 0;
    int32_t dark_accent = -1; ///< Negative for none.
    uint8_t count = 0;
    uint8_t dark_count = 0;
    std::array<uint32_t, 3> stripes{};
    std::array<uint32_t, 3> dark_stripes{};
    int64_t gift_emoji_id = 0;
    int64_t background_emoji_id = 0;
    PictureKey gift_emoji_key = 0;
    PictureKey background_emoji_key = 0;
};

/// A collectible.
struct GiftRecord {
    int64_t id = 0;
    int64_t gift_id = 0; ///< Its kind.
    int32_t number = 0;
    int32_t total = 0;
    bool mine = false;
    bool requires_premium = false;
    FixedText<64> title;
    FixedText<40> peer_name; ///< "@username" of the peer whose theme uses it.

    FixedText<48> model_name;
    int64_t model_document_id = 0;
    PictureKey model_key = 0;
    FixedText<48> pattern_name;
    int64_t pattern_document_id = 0;
    PictureKey pattern_key = 0;

    bool has_backdrop = false;
    FixedText<48> backdrop_name;
    uint32_t backdrop_center = 0; ///< 24-bit RGB, like the next three.
    uint32_t backdrop_edge = 0;
    uint32_t backdrop_pattern = 0;
    uint32_t backdrop_text = 0;

    bool resale_ton_only = false;
    int64_t resale_stars = 0;
    int64_t resale_ton = 0; ///< In billionths.

    bool has_colors = false;
    GiftColors colors;
};

struct GiftList {
    GiftListKind kind = GiftListKind::own;
    int64_t gift_id = 0; ///< Whose offers these are.
    int32_t total = 0;
    FixedUtf8<64> next_offset; ///< Empty on the last page.
    std::vector<GiftRecord> gifts;
};
