#pragma once

// The colour window's state, which its parts draw from and change. GUI task only.

#include "gui/draw/particles.h"
#include "gui/windows/colors/color_choice.h"
#include "gui/windows/colors/color_window.h"
#include "worker/protocol/appearance.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/gifts.h"

#include "platform/desktop/mui/timer.h"

#include <array>
#include <vector>

namespace mui {
class Area;
class Group;
class Window;
} // namespace mui
class ChatView;
class ColorPreview;
class ScrollPane;
struct WorkerMsg;

/// The parts of the window, from the top.
enum class PartKind : int32_t {
    page_tabs = 0,
    name = 1,
    buttons = 2,
    profile = 3,
    gifts = 4,
    wallpaper = 5,
    emoji_status = 6,
    emoji_pack = 7,
};
inline constexpr size_t part_count = 8;

/// The look the preview draws with; a key of the program's own.
inline constexpr uint32_t preview_key = 0xFFFF'FFF1;

/// One collection of gifts as far as it has been loaded: 0 for the account's own, else a kind of gift on resale.
struct GiftPage {
    int64_t id = 0;
    std::vector<GiftRecord> gifts;
    std::string next_offset;
    bool done = false;
    bool pending = false;
};
inline constexpr size_t most_gift_pages = 24;

/// A card of the gift grid with a price, as last drawn, and the sparkles round its price.
struct ShownCard {
    Rect card;
    Rect label;
    Rgb back = 0;
    bool grams = false;
    std::string price;
    int64_t gift_id = 0;
    Sparkles sparkles;
};
inline constexpr size_t most_shown_cards = 96;
inline constexpr int animation_period_ms = 50;

struct ColorWinState {
    mui::Window* window = nullptr;
    std::array<ColorPreview*, part_count> parts{};
    ChatView* preview = nullptr;
    mui::Group* name_group = nullptr;
    mui::Group* inner = nullptr;
    ScrollPane* pane = nullptr;

    bool open = false;
    bool channel_mode = false;
    bool request_pending = false;
    ColorPage page = ColorPage::profile;

    PeerKey own_key = 0;
    std::string own_name;
    bool premium = false;
    ChatListRow own_row;
    ChannelAppearanceInfo channel;
    std::string channel_title;
    std::string channel_members;
    PictureKey emoji_pack_picture = 0; ///< Of the group's emoji pack, once loaded.

    ColorChoice choice;
    CVChatMsg sample;

    // The lists that the worker gives
    BackgroundEmojiList patterns;
    bool patterns_loaded = false;
    bool patterns_requested = false;
    int pending_pattern = 0; ///< 0 none, 1 name, 2 profile
    EmojiStatusList statuses;
    bool statuses_loaded = false;
    bool statuses_requested = false;
    bool pending_status = false;
    StarGiftCatalogue gift_types;
    bool gift_types_loaded = false;
    bool gift_types_requested = false;

    // What moves while the window is open for the account
    mui::Timer animation;
    int64_t animation_clock = 0; ///< Milliseconds.
    bool update_only = false;    ///< Drawing only the layers that move.
    bool header_animates = false;
    Rect header_square; ///< Of the worn gift, beside the name, where the part last drew it.
    Sparkles header_sparkles;
    std::vector<ShownCard> cards;
    bool cards_through_pixels = false;

    std::vector<GiftPage> gift_pages;
    std::array<int64_t, 2> collection{}; ///< Per page: the chosen collection.
    std::array<int, 2> tab_scroll{};
    std::array<int, 2> grid_height{};
    struct {
        bool active = false;
        bool moved = false;
        int start_x = 0;
        int start_scroll = 0;
    } tab_drag;
};

ColorWinState& colorwin_state();
const ColorWinHost& colorwin_host();

ColorPreview* colorwin_part(PartKind kind);
void colorwin_redraw(PartKind kind);
void colorwin_relayout();
void colorwin_update_look();
void colorwin_set_page(ColorPage page);
void colorwin_done();
void colorwin_gift_done(bool bought);
void colorwin_pick_pattern(ColorPage target);
void colorwin_pick_status();
/// The lists that the choosers offer, asked for once.
void colorwin_request_background_emojis();
void colorwin_request_channel_statuses();
/// The link under a group's header.
void colorwin_what_are_boosts();
/// Moves the animations on by one period.
void colorwin_tick();
void colorwin_request_gifts(ColorPage page);
void colorwin_select_collection(int tab);
/// The gifts that the page shows of its chosen collection.
std::vector<const GiftRecord*> colorwin_visible_gifts(ColorPage page);
/// Tab 0 is "My Gifts", then one per kind of gift in the catalogue (on the Name page, those that bring colours).
std::vector<int> colorwin_gift_tabs(ColorPage page);
bool colorwin_is_chosen_gift(ColorPage page, const GiftRecord& gift);
/// Its owner offers it, in Stars or only in Grams.
bool colorwin_for_sale(const GiftRecord& gift);
void colorwin_choose_gift(const GiftRecord& gift);
/// The answer to WCMD_STAR_GIFTS: the catalogue of kinds, or a page of one collection.
void colorwin_take_gifts(WorkerMsg& event);
