#pragma once

// The window in which the user chooses how the account, or a channel or group that the user runs, looks to others:
// the name colour with its pattern of icons, the profile colour with its own, or a collectible gift worn as either;
// for a channel or group also its emoji status. Every choice shows at once in a preview; "Apply" sends what changed.

#include "worker/protocol/keys.h"

#include "platform/desktop/geometry.h"
#include <cstdint>

#include <functional>
#include <optional>
#include <span>
#include <string_view>

class Registry;
struct ChatListRow;
namespace mui {
class Area;
}

/// What a channel or group looks like now, and what its boosts allow.
struct ChannelAppearanceInfo {
    int32_t dialog = 0;
    PeerKey key = 0;
    std::string_view title;
    std::string_view members; ///< As the status line under the title shows it.
    bool group = false;
    int32_t boost_level = 0;
    int32_t name_level = 0; ///< The boost levels that the parts need.
    int32_t profile_level = 0;
    int32_t wallpaper_level = 0;
    int32_t status_level = 0;
    int32_t emoji_pack_level = 0;
};

struct ColorWinHost {
    std::function<void(std::string_view text)> notice; ///< A passing notice in the main window.
    std::function<void()> emoji_pack;                  ///< Opens the chooser of a group's emoji pack.
    /// Shows a grid of the pictures next to the object, at a place as `emojiwin_open_list` takes it, and gives the
    /// position chosen, or -1.
    std::function<int(mui::Area& anchor, Point at, std::span<const PictureKey> pictures, std::optional<Rgb> tint)>
        pick_from_list;
};

void register_color_window(Registry& app, ColorWinHost host);

/// Opens the window for the account, on the Profile page.
void colorwin_open(const ChatListRow* self);
void colorwin_open_channel(const ChannelAppearanceInfo& channel);
void colorwin_set_peer(const ChatListRow* self);
void colorwin_close();
bool colorwin_is_open();
/// A peer's look or the colour table has arrived.
void colorwin_refresh_look();
