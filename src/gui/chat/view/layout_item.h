#pragma once

// What the layout knows of one row of the view. Places are relative to the top left corner of the item's body, and both
// the painters and the hit tests take them from here.
//
// An item has its own copy of everything that has a length, so a record that changes under it does no harm.

#include "base/boxed.h"
#include "gui/chat/view/chat_view.h"
#include "gui/chat/view/message_text.h"

enum class ItemKind : uint8_t { bubble, sticker, big_emoji, service_line, day_separator };

/// The time of a message, and what stands beside it.
struct MetaLine {
    std::string text;
    std::string views_text;
    int pin_w = 0;
    int views_w = 0;
    int width = 0; ///< 0 for an item without one.
    int y = 0;
    bool in_pill = false;
};

/// The round button of a file or a voice message, with the texts or the waveform beside it.
struct FileRow {
    Rect box;
    MessageText name;
    std::string size_text;
    int size_w = 0;
    int wave_w = 0;
};

struct AlbumTile {
    const CVChatMsg* member = nullptr;
    Rect box; ///< Relative to the picture area.
};

struct LinkPreview {
    MessageText site;
    MessageText title;
    MessageText description;
    Rect picture; ///< Relative to the card.
    int thumbnail_size = 0;
};

struct ContactCard {
    struct Button {
        std::string label;
        std::string link;
    };

    int row_height = 0;
    std::string phone; ///< Grouped as numbers are everywhere else.
    std::vector<Button> buttons;
};

struct PollLayout {
    struct Option {
        MessageText text;
        PollAnswerEntry answer;
        int y = 0;
        int percent = 0;
    };

    Rect box; ///< The heights below count from its top.
    Flags<PollFlag> flags;
    MessageText question;
    std::string_view kind_text;
    std::vector<PeerNameItem> recent_voters;
    std::vector<Option> options;
    std::string total_text;
    bool show_results = false;
    bool can_choose = false;
    int option_indent = 0;
    int count_col_w = 0;
    int32_t max_votes = 0;
    int kind_y = 0;
    int add_row_y = 0;       ///< 0 when no option can be added.
    MessageText explanation; ///< A quiz's, once its results are shown.
    int explanation_y = 0;   ///< 0 when there is none.
    int bottom_y = 0;

    bool has_vote_line() const { return can_choose && flags.has(PollFlag::multiple_choice); }
};

struct ReactionChip {
    ReactionEntry reaction;
    std::string count_text;
    Rect box;

    std::string_view emoji() const { return reaction.emoji.empty() ? "?" : reaction.emoji.view(); }
};

struct KeyboardCell {
    KeyboardButtonItem button;
    int index = 0;
    Rect box;
};

struct CommentsBar {
    PostButton button = PostButton::comments;
    std::string text;
    std::vector<PeerNameItem> commenters;
    bool has_unread = false;
};

struct SideButton {
    PostButton button = PostButton::comments;
    std::string text;
    Size size;
};

struct LayoutItem {
    /// Of an album, the member whose caption is shown; of a day separator, the day's first message.
    const CVChatMsg* msg = nullptr;
    std::vector<const CVChatMsg*> members; ///< The messages that it shows: one, an album's, or for a day none.
    ItemKind kind = ItemKind::bubble;

    int y = 0; ///< From the top of the content.
    int width = 0;
    int body_height = 0;
    int kb_height = 0;

    bool starts_run = true; ///< A run is what one sender wrote in quick succession.
    bool ends_run = true;
    bool joined_above = false; ///< Files that were sent together share one bubble.
    bool joined_below = false;

    std::string name;
    int tag_w = 0;
    std::string forwarded_line;
    int forwarded_y = 0;
    int reply_y = 0;
    int reply_h = 0;

    MessageText text;
    int text_y = 0;
    bool placeholder_text = false;
    bool skeleton = false;

    Boxed<FileRow> file;
    Size picture; ///< Of a photo, an album, a sticker, or all the big emoji.
    int picture_y = 0;
    std::vector<AlbumTile> tiles;
    std::vector<uint16_t> emoji;

    int card_y = 0; ///< The box of the link preview or the contact.
    int card_h = 0;
    Boxed<LinkPreview> preview;
    Boxed<ContactCard> contact;
    Boxed<PollLayout> poll;

    std::vector<ReactionChip> chips;
    MetaLine meta;
    Boxed<CommentsBar> comments;
    Boxed<SideButton> side_button;
    std::vector<KeyboardCell> kb_cells;

    bool is_message() const { return kind != ItemKind::service_line && kind != ItemKind::day_separator; }
    bool is_centred() const { return !is_message() || msg->extra_flags.has(ExtraFlag::centred); }
    bool is_outgoing() const { return msg->is_outgoing(); }
    bool shows(int32_t id) const;
    /// Whether its picture is a map that stands for a link.
    bool shows_place() const;

    int bottom() const { return y + body_height + kb_height; }
    Rect body() const { return {0, 0, width, body_height}; }
    Rect picture_box() const;

    /// Rows of the body, from padding to padding.
    Rect padded(const ViewMetrics& metrics, int top, int height) const {
        return {metrics.pad_x, top, width - 2 * metrics.pad_x, height};
    }
    Rect card_box(const ViewMetrics& metrics) const { return padded(metrics, card_y, card_h); }
    Rect contact_button_box(const ViewMetrics& metrics, size_t button) const;
    Rect meta_box(const ViewMetrics& metrics) const;
    Rect comments_box(const ViewMetrics& metrics) const;
    Rect side_button_box(const ViewMetrics& metrics) const;
    /// Where a line's letters start.
    Point line_origin(const ViewMetrics& metrics, const LayoutLine& line) const;
};
