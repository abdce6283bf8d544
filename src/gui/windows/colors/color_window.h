#pragma once

// The window in which the user chooses how the account, or a channel or group that the user runs, looks to others:
// the name colour with its pattern of icons, the profile colour with its own, or a collectible gift worn as either;
// for a channel or group also its emoji status. Every choice shows at once in a preview; "Apply" sends what changed.

#include "platform/desktop/geometry.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/stickers.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

class Registry;
struct ChatListRow;
struct ChatMemberSummary;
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
    StickerSetRow emoji_pack; ///< A group's custom emoji pack; its id is 0 when it has none.
};

struct ColorWinHost {
    std::function<void(std::string_view text)> notice; ///< A passing notice in the main window.
    std::function<void(int32_t dialog)> emoji_pack;    ///< Opens the chooser of a group's emoji pack.
    /// Shows what boosts are and how far the chat has got; without it the worker is only asked for the status.
    std::function<void(int32_t dialog)> boosts;
    /// Shows a grid of the pictures next to the object, at a place as `emojiwin_open_list` takes it, and gives the
    /// position chosen, or -1.
    std::function<int(mui::Area& anchor, Point at, std::span<const PictureKey> pictures, std::optional<Rgb> tint)>
        pick_from_list;
};

void register_color_window(Registry& app, ColorWinHost host);

/// Opens the window for the account, on the Profile page.
void colorwin_open(const ChatListRow* self);
void colorwin_open_channel(const ChannelAppearanceInfo& channel);
/// Opens the window for a channel or group that the user runs, as its row and its settings (when known) have it.
void colorwin_open_chat(const ChatListRow& chat, const ChatMemberSummary* summary);
void colorwin_set_peer(const ChatListRow* self);
/// A group's new emoji pack, with the picture that shows it (0 when it is not loaded yet).
void colorwin_set_emoji_pack(const StickerSetRow& pack, PictureKey picture);
/// The answer to WCMD_GET_STICKER_SET: the low word of the set's id and its first picture.
void colorwin_emoji_pack_loaded(int32_t id_word, PictureKey picture);
void colorwin_close();
bool colorwin_is_open();
/// A peer's look or the colour table has arrived.
void colorwin_refresh_look();
/// A batch of pictures has arrived: the parts that show pictures are drawn again.
void colorwin_refresh_pictures();
/// Draws the object again when it is one of the window's parts that show pictures; false for any other.
bool colorwin_redraw_object(const mui::Area* object);
