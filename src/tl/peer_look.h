#pragma once

// The colours and the emoji status of users and chats. Colours are 24-bit RGB.

#include "tl/reader.h"

inline constexpr uint32_t tl_rgb_mask = 0xFFFFFF;

struct PeerLook {
    /// In `dark_accent_color`: a collectible colour without a dark variant.
    static constexpr uint32_t no_dark_accent = 0xFFFFFFFF;

    uint8_t color = 0;         ///< number of the name colour + 1; 0 when not set
    uint8_t profile_color = 0; ///< the same for the profile
    uint64_t background_emoji_id = 0;
    uint64_t profile_background_emoji_id = 0;

    // A collectible name colour.
    uint8_t color_count = 0;
    uint8_t dark_color_count = 0;
    uint64_t collectible_id = 0;
    uint64_t gift_emoji_id = 0;
    uint32_t accent_color = 0;
    uint32_t dark_accent_color = 0;
    std::array<uint32_t, 3> colors{};
    std::array<uint32_t, 3> dark_colors{};

    bool operator==(const PeerLook&) const = default;
};

enum class PeerColorUse { name, profile };

struct TlPeerColorBrief {
    int32_t color = -1; ///< -1 for none and for a collectible colour
    uint64_t background_emoji_id = 0;
};

/// All zero when there is no status.
struct EmojiStatusBlock {
    uint64_t document_id = 0;
    int32_t until = 0;

    // A collectible status.
    uint64_t collectible_id = 0;
    uint64_t pattern_document_id = 0;
    uint32_t center_color = 0;
    uint32_t edge_color = 0;
    uint32_t pattern_color = 0;
    uint32_t text_color = 0;
    std::string title; ///< at most 47 bytes

    bool operator==(const EmojiStatusBlock&) const = default;
};

struct TlEmojiStatusBrief {
    uint64_t document_id = 0;
    int32_t until = 0; ///< 0 for a collectible status
};

/// The light or the dark colours behind one colour number.
struct TlPeerColorSet {
    std::vector<uint32_t> name_colors; ///< 1 to 3 stripes; none when the service names more
    std::vector<uint32_t> palette;     ///< of a profile colour, like the next two: at most 4
    std::vector<uint32_t> background;
    std::vector<uint32_t> story;
};

/// Reads a PeerColor into the name half or the profile half of the look.
void tl_decode_peer_color(TlReader& reader, PeerLook& look, PeerColorUse use);
TlPeerColorBrief tl_decode_peer_color_brief(TlReader& reader);
EmojiStatusBlock tl_decode_emoji_status(TlReader& reader);
TlEmojiStatusBrief tl_decode_emoji_status_brief(TlReader& reader);
/// The first colours of a vector; one of more than 64 is malformed.
std::vector<uint32_t> tl_decode_color_vector(TlReader& reader, size_t capacity);
TlPeerColorSet tl_decode_peer_color_set(TlReader& reader);
