// What can be pressed below and beside a message: reactions, the comments bar, the side button and a bot's keyboard.

#include "gui/chat/common/number_formats.h"
#include "gui/chat/view/measure.h"
#include "texts/chat_view.h"

namespace {

using ButtonRow = std::span<const KeyboardButtonItem>;

// Thousands are cut off, not rounded: 9999 stays "9999", and 19999 becomes "19K".
std::string chip_count_text(int32_t count) {
    return count < 10'000 ? std::to_string(count) : std::to_string(count / 1000) + 'K';
}

int reaction_chip_width(const ViewMetrics& metrics, const ReactionChip& chip) {
    return metrics.text_width(chip.emoji()) + metrics.font_h / 4 + metrics.text_width(chip.count_text)
           + 2 * (metrics.pad_x / 2 + metrics.hairline);
}

PostButton comments_button_of(const CVChatMsg& message) {
    return message.thread_flags.has(ThreadFlag::leads_to_thread) ? PostButton::view_in_chat : PostButton::comments;
}

CommentsBar comments_bar_of(const CVChatMsg& message) {
    CommentsBar bar;
    bar.button = comments_button_of(message);
    // A link into the thread needs neither a count, nor faces, nor an unread mark, so those fields
    // keep their defaults.
    if (bar.button == PostButton::view_in_chat) {
        bar.text = cat_text(Text::view_in_chat);
        return bar;
    }
    // Exactly one reply takes the singular; zero or a negative count invites the first comment
    // instead.
    const TextId counted = message.replies == 1 ? Text::n_comment : Text::n_comments;
    bar.text = cat_format(message.replies > 0 ? counted : Text::leave_a_comment, format_count(message.replies));
    bar.commenters = message.repliers;
    // The minimum makes this resize only ever shorten the list, so no blank commenters are
    // appended.
    bar.commenters.resize(std::min(bar.commenters.size(), PeerNameItem::most));
    // A read position of 0 or 1 does not count as one, so such a thread shows no unread mark
    // however far replies_max_id is.
    bar.has_unread = message.replies_read_id > 1 && message.replies_read_id < message.replies_max_id;
    return bar;
}

// Gives the width that the bar would like to have; layout_comments limits it to the widest bubble.
int comments_bar_width(const ViewMetrics& metrics, const CommentsBar& bar) {
    // Room for three overlapping faces and the dot is reserved whoever has commented and whether
    // or not anything is unread. Faces of 22 that overlap by 6 take 66 - 12 = 54.
    const int faces_and_dot =
        3 * metrics.comment_avatar - 2 * metrics.comment_avatar_step + metrics.comment_dot_gap + metrics.comment_dot;
    return metrics.comment_pad_l
           + (bar.button == PostButton::view_in_chat ? metrics.icon_size(Icon::comments).width : faces_and_dot)
           + metrics.comment_gap + metrics.bold_width(bar.text) + 2 * metrics.comment_pad_r
           + metrics.icon_size(Icon::comments_open).width;
}

/// Without a bubble there is no bar, so the side button leads to the comments and counts them.
SideButton comments_side_button(const ViewMetrics& metrics, const CVChatMsg& message) {
    SideButton side{comments_button_of(message), "", {metrics.side_btn_w, metrics.side_btn_w}};
    if (side.button == PostButton::comments && message.replies > 0) {
        side.text = format_count(message.replies);
        // A count makes the button higher by a line of text, and wider only if the bold count with
        // its margins exceeds the usual width.
        side.size = {std::max(metrics.side_btn_w, metrics.bold_width(side.text) + 2 * metrics.side_btn_dy),
                     metrics.side_btn_w + metrics.font_h + metrics.side_btn_dy};
    }
    return side;
}

// The least width around a label, for both sides together. Kinds with a corner icon need room for
// it, and that room is doubled: with a kb_pad of 10, an icon of 8 and an icon pad of 4, it is 2 *
// max(10, 16) = 32.
int button_min_width(const ViewMetrics& metrics, ButtonKind kind) {
    constexpr ButtonKind with_corner[] = {
        ButtonKind::callback, ButtonKind::url,           ButtonKind::url_auth, ButtonKind::web_view,
        ButtonKind::game,     ButtonKind::switch_inline, ButtonKind::copy,     ButtonKind::callback_with_password};
    if (std::find(std::begin(with_corner), std::end(with_corner), kind) == std::end(with_corner))
        return 2 * metrics.kb_pad;
    return 2 * std::max(metrics.kb_pad, metrics.icon_size(Icon::key_link).width + 2 * metrics.kb_icon_pad);
}

int button_label_width(const ViewMetrics& metrics, const KeyboardButtonItem& button) {
    return std::max(1, metrics.bold_width(button.label));
}

// Splits the list wherever the row number changes. Only neighbours are grouped, so a number that
// returns later opens another row. The spans point into the keyboard's own buttons, which
// layout_keyboard relies on to find indices. No span is empty, so place_row never divides by a
// count of 0.
std::vector<ButtonRow> rows_of(ButtonRow buttons) {
    std::vector<ButtonRow> rows;
    while (!buttons.empty()) {
        const auto end = std::find_if(buttons.begin(), buttons.end(),
                                      [&](const KeyboardButtonItem& button) { return button.row != buttons[0].row; });
        rows.emplace_back(buttons.begin(), end);
        buttons = buttons.subspan(rows.back().size());
    }
    return rows;
}

struct RowNeeds {
    int count = 0;
    int gaps = 0;
    int minimum_sum = 0;
    int largest_minimum = 0;
    int label_sum = 0;
    int widest_label = 0;

    // `gaps` reads `count`, which works because `count` is declared first and is therefore
    // initialised first.
    RowNeeds(const ViewMetrics& metrics, ButtonRow row)
        : count(static_cast<int>(row.size())), gaps((count - 1) * metrics.kb_gap) {
        for (const KeyboardButtonItem& button : row) {
            const int minimum = button_min_width(metrics, button.kind);
            const int label = button_label_width(metrics, button);
            minimum_sum += minimum;
            largest_minimum = std::max(largest_minimum, minimum);
            label_sum += label;
            widest_label = std::max(widest_label, label);
        }
    }

    /// With equal buttons that all show their whole label.
    int comfortable_width() const { return count * (largest_minimum + widest_label) + gaps; }
};

// Puts one row below those placed so far. The item's width and body_height must be final by now,
// while kb_height grows with each call.
void place_row(const ViewMetrics& metrics, LayoutItem& item, ButtonRow row, int first_index) {
    const RowNeeds needs(metrics, row);
    const int room = item.width - needs.gaps;
    // A row that fits exactly gives each button its own label and minimum; one with space to spare
    // gives equal widths. Otherwise the labels are ignored, and what is left after the minimums is
    // split evenly: a room of 100 with minimums of 20 and 32 leaves 48, so the buttons get 44 and
    // 56.
    const auto width_of = [&](const KeyboardButtonItem& button) -> double {
        const int minimum = button_min_width(metrics, button.kind);
        if (needs.minimum_sum + needs.label_sum == room)
            return minimum + button_label_width(metrics, button);
        if (needs.count * needs.largest_minimum + needs.label_sum <= room)
            return double(room) / needs.count;
        return std::max(minimum + double(room - needs.minimum_sum) / needs.count, 2.0 * metrics.kb_pad);
    };

    const int y = item.body_height + item.kb_height + metrics.kb_gap;
    double x = 0.01; // Keeps rounding errors from taking a pixel off the last button.
    int index = first_index;
    for (const KeyboardButtonItem& button : row) {
        const double end = x + width_of(button);
        // Both edges are cut to whole pixels from the running sum, so fractions carry over to the
        // next button. Three buttons in a width of 104 with gaps of 2 become 33, 33 and 34 wide,
        // and the last ends at 104.
        const Rect box = Rect::from_edges(static_cast<int>(x), y, static_cast<int>(end), y + metrics.kb_row_h);
        // A button that would pass the item's right edge gets no cell, but the index still
        // advances, so the other cells keep their positions in the keyboard's list.
        if (box.right() <= item.width)
            item.kb_cells.push_back({button, index, box});
        x = end + metrics.kb_gap;
        ++index;
    }
    item.kb_height += metrics.kb_gap + metrics.kb_row_h;
}

} // namespace

// Lays the chips out from the origin first, because the stack can only tell their top once it
// knows the size of the whole group, and moves them into place at the end.
void layout_reactions(BubbleStack& stack, LayoutItem& item) {
    if (item.msg->reactions.empty())
        return;
    const ViewMetrics& metrics = stack.metrics;
    Rect extent;
    Point next;
    for (const ReactionEntry& reaction : item.msg->reactions) {
        ReactionChip chip{reaction, chip_count_text(reaction.count), {}};
        const int width = reaction_chip_width(metrics, chip);
        // Testing for x > 0 keeps a chip that is wider than the limit in the row it starts,
        // instead of leaving an empty row above it.
        if (next.x > 0 && next.x + width > stack.limit)
            next = {0, next.y + metrics.chip_h + metrics.chip_gap};
        chip.box = Rect::at(next, {width, metrics.chip_h});
        extent = extent.united(chip.box);
        next.x += width + metrics.chip_gap;
        item.chips.push_back(std::move(chip));
    }
    const int top = stack.add_apart(extent.size());
    // Must come before the chips are moved: the taken width is counted from the left edge of the
    // part, without pad_x.
    stack.share_last_row(item.chips.back().box.right(), metrics.chip_h);
    for (ReactionChip& chip : item.chips)
        chip.box = chip.box.translated({metrics.pad_x, top});
}

void layout_comments(const LayoutContext& context, LayoutItem& item) {
    const ViewMetrics& metrics = context.metrics;
    const Flags<ThreadFlag> flags = item.msg->thread_flags;
    if (flags.has_any({ThreadFlag::go_to_original, ThreadFlag::share}) && !item.joined_below) {
        const PostButton button =
            flags.has(ThreadFlag::go_to_original) ? PostButton::go_to_original : PostButton::share;
        item.side_button = SideButton{button, "", {metrics.side_btn_w, metrics.side_btn_w}};
    }
    if (!flags.has_any({ThreadFlag::has_comments, ThreadFlag::leads_to_thread}))
        return;
    if (item.kind != ItemKind::bubble) {
        // Replaces the button set above for sharing or going to the original, as an item has a
        // single side button.
        item.side_button = comments_side_button(metrics, *item.msg);
        return;
    }
    item.comments = comments_bar_of(*item.msg);
    // layout_keyboard starts its rows at body_height, so the bar has to be added before it runs.
    item.body_height += metrics.comment_h;
    const int needed = std::min(comments_bar_width(metrics, *item.comments), context.bubble_max_width(*item.msg));
    item.width = std::max(item.width, needed);
}

void layout_keyboard(const LayoutContext& context, LayoutItem& item) {
    const std::optional<KeyboardBlock>& keyboard = item.msg->keyboard;
    if (!keyboard || keyboard->kind != KeyboardKind::inline_buttons)
        return;
    const std::vector<ButtonRow> rows = rows_of(keyboard->buttons);
    const bool is_bare_picture = !item.tiles.empty() && item.text.empty();
    if (!is_bare_picture) {
        // All widening comes before any placing: the rows share one width, and place_row divides
        // it at once. A picture without text keeps its own width, and its buttons adapt to that.
        for (const ButtonRow row : rows) {
            const int wanted = RowNeeds(context.metrics, row).comfortable_width();
            item.width = std::max(item.width, std::min(wanted, context.bubble_max_width(*item.msg)));
        }
    }
    // The difference of the pointers is the position of the row's first button in the whole
    // keyboard.
    for (const ButtonRow row : rows)
        place_row(context.metrics, item, row, static_cast<int>(row.data() - keyboard->buttons.data()));
}
