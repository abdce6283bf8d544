#pragma once

// Gives an item its contents and its size.

#include "gui/chat/view/layout_item.h"

/// What a layout depends on besides its messages.
struct LayoutContext {
    ViewMetrics metrics;
    int width = 0;
    bool show_names = false;
    bool show_days = true;

    int bubble_max_width(const CVChatMsg& message) const;
    /// The item's left edge in the view.
    int bubble_left(const LayoutItem& item) const;
    bool has_avatar_column(const CVChatMsg& message) const { return show_names && !message.is_outgoing(); }
    /// Relative to the item; empty unless it ends a run of incoming messages.
    Rect avatar_box(const LayoutItem& item) const;
};

/// The contents of a bubble, stacked from the top.
struct BubbleStack {
    const ViewMetrics& metrics;
    int limit = 0; ///< The widest that a part may be.
    int width = 0;
    int y = 0;
    /// How much of the lowest row is taken, when the meta line may share that row.
    std::optional<int> open_row = std::nullopt;
    int open_row_h = 0;
    bool wants_gap = false;

    /// Adds a part, and returns its top.
    int add(Size size);
    /// The same for a part that keeps a distance from its neighbours.
    int add_apart(Size size);
    void share_last_row(int taken, int height);
};

bool has_picture(const CVChatMsg& message);
bool has_file_row(const CVChatMsg& message);

/// Measures the item of a message anew, from its `msg`, its `members` and its place in a run.
void ChatView_Measure(const LayoutContext& context, LayoutItem& item);
void measure_service_line(const LayoutContext& context, LayoutItem& item);
void measure_day_separator(const LayoutContext& context, LayoutItem& item);

// The parts of a bubble

MetaLine build_meta(const ViewMetrics& metrics, const CVChatMsg& message);
void measure_file_row(BubbleStack& stack, LayoutItem& item);
void measure_contact(BubbleStack& stack, LayoutItem& item);
void measure_link_preview(BubbleStack& stack, LayoutItem& item);
void measure_poll(BubbleStack& stack, LayoutItem& item);
void layout_reactions(BubbleStack& stack, LayoutItem& item);
void layout_comments(const LayoutContext& context, LayoutItem& item);
void layout_keyboard(const LayoutContext& context, LayoutItem& item);

/// A picture's size in a frame `widest` wide and a quarter higher than that. It is never enlarged.
Size fit_picture(const CVChatMsg& message, int widest);

/// Each answer's share of the votes. Those of a single-choice poll add up to 100.
std::vector<int> poll_percentages(const PollBlock& poll);

/// The width of the pill or the text at the end of the name line.
int sender_tag_width(const ViewMetrics& metrics, const CVChatMsg& message);
