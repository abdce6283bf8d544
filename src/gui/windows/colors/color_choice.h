#pragma once

// What the colour window has chosen, and what of it goes to the worker. No window is needed for this part.

#include "core/peer_appearance.h"
#include "worker/protocol/gifts.h"

#include <array>
#include <optional>
#include <string>

enum class ColorPage { profile = 0, name = 1 };

inline constexpr uint8_t no_color = 255;

struct ColorChoice {
    uint8_t name_color = no_color;
    uint64_t name_pattern_id = 0;
    PictureKey name_pattern_key = 0;

    uint8_t profile_color = no_color;
    uint64_t profile_pattern_id = 0;
    PictureKey profile_pattern_key = 0; ///< As the peer has it.
    bool local_pattern = false;         ///< Draw `local_pattern_key` rather than the peer's pattern.
    PictureKey local_pattern_key = 0;

    /// A collectible worn as name colour, and one worn as the profile's cover.
    std::optional<GiftRecord> name_gift;
    std::optional<GiftRecord> profile_gift;
    /// Per page: the chosen gift is for sale and must be bought first.
    std::array<bool, 2> buy_first{};

    // A channel's or a group's emoji status
    uint64_t status_id = 0;
    PictureKey status_key = 0;
    int32_t status_expiry = 0; ///< Unix time; 0 for none.
    bool status_changed = false;
};

/// The choice that the window starts from, for the peer's stored look (or none).
ColorChoice colorwin_choice_of(const PeerAppearance* stored, uint32_t key, bool channel);

/// A WCMD_SET_EMOJI_STATUS or WCMD_CHANNEL_APPEARANCE to send.
struct LookCommand {
    int32_t a = 0;
    std::string text;

    bool operator==(const LookCommand&) const = default;
};

/// What "Apply" sends for the account's own page; nothing when it changes nothing.
std::optional<LookCommand> colorwin_own_command(const ColorChoice& choice, const PeerAppearance* stored,
                                                ColorPage page);

struct ChannelLevels {
    bool group = false;
    int32_t dialog = 0;
};

/// What "Apply" sends for a channel or group; nothing when it changes nothing.
std::optional<LookCommand> colorwin_channel_command(const ColorChoice& choice, const PeerAppearance* stored,
                                                    ChannelLevels channel);

/// The boost level that a colour needs, from the colour table; 0 when it is not known.
int32_t colorwin_min_level(uint8_t color, bool profile, bool group);

/// The look under which the preview draws the peer: the stored one with the choices laid over it.
PeerAppearance colorwin_preview_look(const ColorChoice& choice, const PeerAppearance* stored, uint32_t preview_key);
