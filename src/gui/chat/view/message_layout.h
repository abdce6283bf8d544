#pragma once

#include "gui/chat/view/measure.h"

#include <deque>
#include <ranges>

/// A column's items are kept apart from each other, so that a page added at either end, or a message taken out at
/// the top, moves none of the others: the column never lies twice in memory while it changes.
using LayoutItems = std::deque<LayoutItem>;
/// Items in a row of a column, valid until the column changes.
using ItemRange = std::ranges::subrange<LayoutItems::const_iterator>;

/// Where a changed message left the column, in the content's coordinates as they are now: the rows from `top` up to
/// `bottom` look different, and everything below them moved down by `moved` (up, when it is negative) and looks as
/// before.
struct ChangedRows {
    int top = 0;
    int bottom = 0;
    int moved = 0;
};

/// A chat's messages as a column of items, for one width. Heights count from the top of the content.
class MessageLayout {
public:
    /// `header` may be null. The first item starts a gap below `top`.
    MessageLayout(const LayoutContext& context, const CVChatMsg* header, int top);

    /// Returns the y from which on the content looks different.
    int append(const CVChatMsg& message);
    /// Takes out the first message as if the column had been laid out without it, measuring again only the items
    /// before the first one that does not depend on it. Returns how far the rest moved up; nothing when it must be
    /// laid out anew (it has a header, or holds nothing else).
    std::optional<int> drop_oldest(const CVChatMsg& oldest);
    /// Measures again the bubble that shows a message whose record changed, and the one below it, which may depend on
    /// it, and moves the rest. Nothing when the change regroups the items, and the column must be laid out anew.
    std::optional<ChangedRows> relayout(const CVChatMsg& changed);
    /// Makes the column begin with `header` (null for none) and `added`, in place of its header and the first `dropped`
    /// messages, as if it had been laid out so, measuring only these and the items down to the first one that does
    /// not depend on them. The rows from the top up to `bottom` are new, and the rest moved by `moved`. Nothing when
    /// it must be laid out anew (it holds fewer messages, or would hold none).
    std::optional<ChangedRows> replace_front(const CVChatMsg* header, size_t dropped,
                                             std::span<const CVChatMsg* const> added);
    /// The same at the end: the last `dropped` messages go, and `added` follow the rest. Returns the y from which on
    /// the content looks different; nothing when the column holds fewer messages.
    std::optional<int> replace_back(size_t dropped, std::span<const CVChatMsg* const> added);

    /// While there are few messages, keeps the header in the middle of a view this high. True when items moved.
    bool pad_for_header(int visible_height);

    const LayoutContext& context() const { return m_context; }
    int content_height() const { return m_bottom + m_context.metrics.item_gap; }
    /// When a text is outdated; 0 for never.
    UnixTime expiry_time() const { return m_expiry_time; }

    ItemRange items() const { return {m_items.begin(), m_items.end()}; }
    /// Those that have a row from `top` up to, but not including, `bottom`.
    ItemRange items_between(int top, int bottom) const;
    const LayoutItem* item_at(int y) const;
    /// The bubble that shows a message, or null.
    const LayoutItem* find(int32_t id) const;

private:
    LayoutItem& add_item(const CVChatMsg& message, int gap);
    void add_service_line(const CVChatMsg& message);
    int add_bubble(const CVChatMsg& message);
    int join_album(const CVChatMsg& message);
    int share_width_of_joined();
    void measure_last();
    /// One past the last item that shares a bubble with the one at `index`.
    size_t end_of_bubble(size_t index) const;
    /// Puts the items of `front`, a column laid out anew, in place of the first `cut` ones, and moves the rest by
    /// `shift`.
    void take_front(MessageLayout&& front, size_t cut, int shift);

    LayoutContext m_context;
    LayoutItems m_items;
    std::optional<DayNumber> m_last_day;
    bool m_has_header;
    int m_bottom;
    int m_top_pad = 0; ///< Between the header and the messages.
    UnixTime m_expiry_time = 0;
};
