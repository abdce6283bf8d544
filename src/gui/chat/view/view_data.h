#pragma once

// The inside of a `ChatView`. Its functions are in view_*.cpp, by concern. Points and rectangles are in window
// coordinates unless they are said to be the content's.

#include "gui/chat/view/floating_buttons.h"
#include "gui/chat/view/hit_test.h"
#include "gui/chat/view/kept_bubbles.h"
#include "gui/chat/view/overlays.h"
#include "gui/chat/view/top_bars.h"
#include "gui/chat/view/view_marks.h"
#include "gui/draw/draw_buffer.h"
#include "platform/desktop/mui/timer.h"

/// How a list differs from the one before, where it differs only at its ends.
struct ListEnds {
    size_t dropped_top = 0;
    size_t added_top = 0;
    size_t dropped_bottom = 0;
    size_t added_bottom = 0;
};

/// A record of a list as it was handed over. Once another list comes, the record may be gone and a new one may lie at
/// its address, so it is known by both, and never read.
struct ListedRecord {
    const CVChatMsg* msg = nullptr;
    int32_t id = 0;
};

std::vector<ListedRecord> listed(std::span<const CVChatMsg* const> messages);

/// Nothing when the lists share no run of records that only the ends lie around. The records of `before` are not read.
std::optional<ListEnds> compare_ends(std::span<const ListedRecord> before, std::span<const CVChatMsg* const> now);
/// The same for a list whose records are all still alive.
inline std::optional<ListEnds> compare_ends(std::span<const CVChatMsg* const> before,
                                            std::span<const CVChatMsg* const> now) {
    return compare_ends(listed(before), now);
}

struct ChatViewData {
    explicit ChatViewData(ChatView& owner) : object(owner) {}

    /// What has to be painted besides that which scrolling uncovers, and the floating buttons.
    struct Damage {
        bool everything = false;
        bool top_bars = false;
        std::optional<int> content_from = std::nullopt;
        /// One part that changed, while nothing else in the content did, but what lies from `content_from` on when
        /// that is below it.
        std::optional<ChangedRows> changed_rows = std::nullopt;
    };

    /// How the window's pixels were painted.
    struct Painted {
        Rect area;
        int content_top = 0;
        Rect buttons;
    };

    struct LastClick {
        PictureKey picture = 0;
        int32_t msg_id = 0;
        InputTime time;
    };

    struct Subject {
        int32_t msg_id = 0;
        int32_t arg = 0;
    };

    /// What is to stay where it is on the screen while the list changes.
    struct ScreenPlace {
        std::optional<std::pair<int32_t, int>> anchor; ///< See `top_anchor`.
        int from_bottom = 0;
    };

    // view_messages.cpp
    std::optional<std::pair<int32_t, int>> top_anchor() const;
    void set_messages(std::vector<const CVChatMsg*> messages, ListChange change);
    /// Only while shown and laid out.
    std::optional<ScreenPlace> screen_place() const;
    void keep_place(const ScreenPlace& place);
    /// Lays out only the records that came or went at the ends of the list since `before`. False when the list is to
    /// be laid out anew.
    bool change_ends(std::span<const ListedRecord> before);
    void set_header(const CVChatMsg* header);
    void add_message(const CVChatMsg* message);
    void relayout_message(const CVChatMsg* message);
    bool drop_oldest(const CVChatMsg* oldest);
    void clear();
    int32_t neighbour_id(int32_t id, int step) const;
    bool is_editable(const CVChatMsg& message) const;
    int32_t last_editable() const;
    void toggle_selection(int32_t id);
    void clear_selection();
    void announce_selection();
    /// The selected bytes of the message's own text.
    ByteRange selected_source_text();

    // view_layout.cpp
    void invalidate_layout();
    /// Whether the layout is up to date, and may be changed in parts.
    bool is_laid_out() const { return object.is_shown() && layout && !layout_is_stale && preview_width == 0; }
    void lay_out(int width);
    /// A poll whose options can no longer be chosen keeps no choice.
    void forget_stale_poll_choice();
    void forget_poll_choice(int32_t msg_id);
    /// Brings the layout and the scroll range up to date; only while shown.
    void ensure_layout();
    void set_expiry_timer();
    Rect message_area() const;
    /// The box that the wallpaper is scaled to cover: the message area, and the scroll bar's strip beside it, whose
    /// part of the picture the bar paints behind its track.
    Rect wallpaper_box() const;
    /// Paints the bar's part of the picture in `strip`, and the chat's ground above the messages; false without one.
    bool paint_scroll_bar_backdrop(RastPort& port, Rect strip) const;
    /// Where the top left corner of the content lies. Content that does not fill the view sits at its bottom.
    Point content_origin() const;
    Point to_screen(Point point) const;
    std::optional<ItemHit> hit_at(Point point) const;
    /// The visible part of the bubble that shows the message, on the screen; empty when it is out of sight.
    Rect bubble_on_screen(int32_t id);
    /// The run under a point, unless a spoiler hides it.
    const StyleRun* visible_run(const ItemHit& hit) const;

    // view_scroll.cpp
    int scroll_limit() const;
    void update_scroll_range();
    void sync_scroll_bar();
    void scroll_to(int top);
    void scroll_to_unit(int32_t first);
    bool scroll_to_message(int32_t id);
    void fade_highlight();
    void announce_at_end();
    void announce_need_older();
    void announce_visible_range();

    // view_draw.cpp
    /// Has the damage painted soon, together with all that is reported until then.
    void invalidate(Damage added);
    void invalidate_all() { invalidate({.everything = true}); }
    void invalidate_position() { invalidate({}); }
    void paint_damage();
    void draw(mui::DrawKind kind);
    void advance_animations();
    bool offers_scroll_down() const;
    bool paint_changes(RastPort& port, const Damage& changes);
    /// Moves the parts of `rows` that show the insides of bubbles by `moved`, where their pixels were in the area
    /// before and nothing lay over them, and returns where they went. Nothing moves when clipping hides a part of the
    /// area.
    Region move_insides(RastPort& port, Rect rows, int moved);
    /// Paints the view as if its inner box lay at `box`, as far as the port's clipping lets it.
    void paint(RastPort& port, Rect box);
    void paint_messages(RastPort& port, Rect area, Point origin);
    /// The items that may draw inside the port's clipping, where the content's origin lies at `origin`.
    ItemRange items_in_reach(const RastPort& port, Point origin) const;
    /// Where an item's body lies from the content's origin.
    Point item_offset(const LayoutItem& item) const;
    void show_notice(std::string_view text);
    void clear_notice();
    void go_out_of_sight();

    // view_input.cpp
    bool handle_event(const IntuiMessage& event);
    bool move_pointer(Point point);
    void extend_text_selection(Point point);
    void update_hover(const std::optional<ItemHit>& hit);
    void turn_wheel(int notches);
    bool turn_page(const IntuiMessage& event);
    bool click(const IntuiMessage& event);
    bool click_overlays(Point point);
    bool click_floating_button(Point point);
    bool click_header(const ItemHit& hit);
    bool click_text(const ItemHit& hit);
    bool click_poll(const ItemHit& hit);
    bool click_buttons(const ItemHit& hit, const IntuiMessage& event);
    bool click_media(const ItemHit& hit);
    bool click_twice(const ItemHit& hit, InputTime time);
    /// True when something was announced. The application may do anything in its notifications, so no
    /// item or message may be used afterwards.
    bool announce(ChatViewAction asked);
    bool announce(ChatViewAction asked, Subject subject);
    /// `shown` is what the link shows when that is not its address.
    bool announce_link(std::string target, std::string_view shown = {});

    // view_tooltip.cpp
    void hover_tick();
    void end_hover();

    // view_menu.cpp
    void right_click(Point point);
    bool right_click_buttons(const ItemHit& hit);
    bool right_click_log_user(const ItemHit& hit);
    void open_menu(const ItemHit& hit);
    void push_menu_action(ChatViewAction chosen, Subject subject);
    void menu_action(ChatViewAction chosen);

    ChatView& object;

    // Settings
    mui::Weak<mui::Area> scroll_bar;
    TranslateHook translate_hook = nullptr;
    bool (*action_test)(ChatViewAction) = nullptr;
    LinkLabelHook link_label_hook = nullptr;
    ReactionHooks reaction_hooks;
    int use_buffer = automatic_buffering;
    int preview_width = 0;
    std::string txt_link_account;
    PeerKey colour_peer = 0;
    PeerKey colour_source = 0;
    bool log_mode = false;

    // The chat
    std::vector<const CVChatMsg*> msgs;
    std::vector<ListedRecord> listed_msgs; ///< `msgs` as they were handed over, to compare the next list with.
    const CVChatMsg* header_msg = nullptr;
    FixedText<256> empty_text;
    Flags<ChatViewFlag> flags;
    int32_t no_delete_id = 0;
    int32_t attach_slot = 0;
    bool show_names = false;
    bool has_newer = false;
    ViewMarks marks;

    // The layout. While it is stale, the records that it points to may be gone.
    std::optional<ViewMetrics> metrics; ///< While set up.
    std::optional<MessageLayout> layout;
    bool layout_is_stale = true;
    int scroll_top = 0;
    bool at_end = true; ///< The view then follows new messages.
    bool syncing_scroll_bar = false;

    // What lies over the messages
    TopBars bars;
    FloatingButtons buttons;
    ViewNotice notice;
    FixedText<48> next_notice_button;
    int32_t next_notice_ms = 0;

    // Painting
    Damage damage;
    std::optional<Painted> painted;
    bool paint_is_pushed = false;
    bool painting_damage = false;
    DrawBuffer buffer;
    KeptBubbles kept_bubbles;

    // Input
    Point hover_point;
    int wheel_delta = 0;
    LastClick last_click;
    Subject menu_subject;

    // What was announced last
    ChatViewAction action = ChatViewAction::none;
    Subject action_subject;
    std::string clicked_link;
    std::string clicked_link_text;
    std::string link_copy;
    Point popup_pos;
    PictureKey open_media = 0;
    DocumentKey play_voice = 0;
    bool need_older = false;
    bool at_end_announced = true;
    int32_t visible_from = 0;
    int32_t visible_to = 0;
    int32_t change_counter = 0;

    mui::Timer animation_timer;
    mui::Timer highlight_timer;
    mui::Timer notice_timer;
    mui::Timer expiry_timer;
    mui::Timer hover_timer;
};
