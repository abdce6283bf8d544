#pragma once

#include "gui/chat/view/message_layout.h"

enum class MetaPart { none, time, views, forwarded_line, avatar };

struct PollPart {
    enum class Kind { none, option, bottom_line, add_option };

    Kind kind = Kind::none;
    int option = -1;
};

/// A point in the row of an item, and what lies there.
class ItemHit {
public:
    /// `point` is in the coordinates of the content.
    ItemHit(const LayoutContext& context, const LayoutItem& item, Point point);
    /// None between the items.
    static std::optional<ItemHit> at(const MessageLayout& layout, Point point);

    const LayoutItem& item() const { return m_item; }
    const CVChatMsg& message() const { return *m_item.msg; }

    bool on_body() const { return m_item.body().contains(m_point); }
    /// On the body of a message that is neither centred nor a service line.
    bool hit_bubble() const { return on_body() && !m_item.is_centred(); }
    bool on_name_line() const;
    bool on_reply_box() const;
    bool on_file_row() const;
    bool on_link_preview() const;
    /// On the lines of a message's own text, where a selection can start.
    bool hit_text_area() const;

    /// Hidden spoilers are runs like any other here.
    const StyleRun* hit_text_run() const;
    size_t char_index_at() const;
    const TextBlock* code_header() const;
    MetaPart hit_meta() const;
    /// Whether or not the poll can be voted in.
    PollPart hit_poll() const;
    /// The address behind a map or a contact; empty for none.
    std::string_view hit_media_link() const;
    /// The message whose picture is there.
    const CVChatMsg* hit_album() const;
    const KeyboardCell* hit_keyboard() const;
    std::optional<int> hit_reaction() const;
    /// The comments bar or the side button.
    std::optional<PostButton> hit_side_button() const;

private:
    const LayoutContext& m_context;
    const ViewMetrics& m_metrics;
    const LayoutItem& m_item;
    Point m_point; ///< Relative to the item.
};
