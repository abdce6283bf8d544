/*
 * Works out the size of an item and where its parts go, before anything is painted.
 * ChatView_Measure() resets the item and tries the looks in turn: sticker, big emoji, then bubble;
 * the comments and the keyboard follow. A bubble is built from top to bottom on a BubbleStack,
 * which tracks the next free row, the widest part so far and whether the last text row has room
 * left for the meta line. Service lines and day separators skip all this and become a centred pill
 * of text.
 */
#include "gui/chat/view/measure.h"

#include "gui/chat/common/meta_texts.h"
#include "gui/chat/view/album.h"
#include "texts/chat_view.h"

#include "core/emoji.h"

namespace {

// Floor for the text limit of a bubble, however narrow the view.
constexpr int narrowest_text = 16;
// In a bubble a picture with a shorter side than this is left out; a sticker's sides are raised to
// it instead.
constexpr int smallest_picture = 8;
// An album whose mosaic comes out thinner than this falls back to a single picture.
constexpr int smallest_mosaic = 16;
constexpr size_t longest_forwarded_line = 95;

// For an unscaled desktop.
constexpr int largest_sticker = 192;
constexpr int album_gap = 4;

/// In font heights: the width that a bubble may have in any view with room for it.
constexpr int comfortable_width = 12;

// Shared by all views and read while measuring, so a change shows only once items are measured
// again.
bool link_previews_shown = true;

// Never enlarges. The width is fitted first and the height after it: 800 by 600 in a frame of 400
// by 200 becomes 400 by 300, then 266 by 200. Rounding down can turn a very thin side into 0,
// which callers have to handle.
Size shrunk_to_fit(Size size, Size frame) {
    if (size.width > frame.width)
        size = {frame.width, size.height * frame.width / size.width};
    if (size.height > frame.height)
        size = {size.width * frame.height / size.height, frame.height};
    return size;
}

// The flag alone is not enough, as the poll itself is used once this holds.
bool has_poll(const CVChatMsg& message) {
    return message.flags.has(MessageFlag::poll) && message.poll;
}

// A picture or a sticker takes precedence over the preview.
bool has_link_preview(const CVChatMsg& message) {
    return link_previews_shown && message.flags.has(MessageFlag::link_preview) && !has_picture(message)
           && !message.flags.has(MessageFlag::sticker);
}

/// Whether the message is more than its text.
bool has_block(const CVChatMsg& message) {
    return has_picture(message) || has_file_row(message) || has_poll(message)
           || message.special_kind == SpecialKind::contact;
}

/// A sticker or big emoji stand free, with the meta line in a pill beneath them.
void finish_frameless(const ViewMetrics& metrics, LayoutItem& item) {
    // Needs the picture's size and the meta line's width to be set. The pill's height is reserved
    // even if the meta line is empty.
    item.meta.in_pill = true;
    item.meta.y = item.picture.height + metrics.run_gap + metrics.hairline;
    item.width = std::max(item.picture.width, item.meta.width + metrics.pad_x);
    item.body_height = item.picture.height + metrics.run_gap + metrics.small_pill_h;
}

// Changes nothing when it declines, so the message can still be shown through its emoji or as a
// bubble.
bool measure_sticker(const LayoutContext& context, LayoutItem& item) {
    const CVChatMsg& message = *item.msg;
    if (!message.flags.has(MessageFlag::sticker) || !has_picture(message) || !txt_emoji_images_on())
        return false;
    const int side = std::min(context.bubble_max_width(message), desktop_scaled(largest_sticker));
    const Size size = shrunk_to_fit({desktop_scaled(message.pic_w), desktop_scaled(message.pic_h)}, {side, side});
    item.kind = ItemKind::sticker;
    item.picture = {std::max(size.width, smallest_picture), std::max(size.height, smallest_picture)};
    item.emoji = only_emoji_of(message.sticker_emoji);
    finish_frameless(context.metrics, item);
    return true;
}

bool measure_big_emoji(const ViewMetrics& metrics, LayoutItem& item) {
    const CVChatMsg& message = *item.msg;
    // The emoji of a sticker stand in for it when measure_sticker() has declined. Otherwise the
    // text has to consist of emoji, with no other content beside it.
    if (message.flags.has(MessageFlag::sticker))
        item.emoji = only_emoji_of(message.sticker_emoji);
    if (item.emoji.empty() && !has_block(message))
        item.emoji = only_emoji_of(message.text);
    const bool is_dice = message.special_kind == SpecialKind::dice;
    // A die with a value qualifies even without any emoji, and keeps one at most. With a value of
    // 0 it needs emoji like any other message.
    if (is_dice && message.dice_value != 0)
        item.emoji.resize(std::min<size_t>(item.emoji.size(), 1));
    else if (item.emoji.empty())
        return false;

    const int side = is_dice ? 2 * metrics.big_emoji : metrics.big_emoji;
    // Counts at least one place, for a die without emoji. Gaps are an eighth of a side: three
    // emoji of 32 take 3 * 32 + 2 * 4 = 104.
    const int count = std::max<int>(item.emoji.size(), 1);
    item.kind = ItemKind::big_emoji;
    item.picture = {count * side + (count - 1) * (side / 8), side};
    finish_frameless(metrics, item);
    return true;
}

// Sides of 0 count as 1, so that the arrangement has proportions to work with. On false the item
// is untouched, and the caller can go on with a single picture.
bool measure_album(LayoutItem& item, int side) {
    std::vector<Size> sizes;
    for (const CVChatMsg* member : item.members)
        sizes.push_back({std::max<int>(member->pic_w, 1), std::max<int>(member->pic_h, 1)});
    const std::vector<Rect> tiles = arrange_album(sizes, side, desktop_scaled(album_gap));
    Rect extent;
    for (const Rect tile : tiles)
        extent = extent.united(tile);
    if (std::min(extent.width, extent.height) < smallest_mosaic)
        return false;
    item.picture = extent.size();
    // Pairs by index, so the tiles must come in the order of the members.
    for (size_t i = 0; i < tiles.size(); ++i)
        item.tiles.push_back({item.members[i], tiles[i]});
    return true;
}

void measure_picture(const LayoutContext& context, LayoutItem& item) {
    const ViewMetrics& metrics = context.metrics;
    // The inset is taken off on both sides, so the picture and its border stay within the widest
    // bubble.
    const int side = std::min(metrics.widest_picture, context.bubble_max_width(*item.msg) - 2 * metrics.media_inset);
    if (item.members.size() > 1 && measure_album(item, side))
        return;
    const Size size = fit_picture(*item.msg, side);
    // Leaves `tiles` empty, and later steps test that rather than has_picture(). The message is
    // then laid out as if it had no picture, with a placeholder if it has no text.
    if (std::min(size.width, size.height) < smallest_picture)
        return;
    item.picture = size;
    item.tiles.push_back({item.msg, Rect::at({}, size)});
}

/// A picture reaches into the bubble's padding.
int padded_picture_width(const ViewMetrics& metrics, const LayoutItem& item) {
    // The bubble's padding is added back at the end, so it is subtracted here. With a padding of
    // 12 and an inset of 2, a picture of 200 counts as 180, and the bubble becomes 180 + 24 = 204
    // wide: the picture and its two insets.
    return item.picture.width + 2 * metrics.media_inset - 2 * metrics.pad_x;
}

void add_name_line(BubbleStack& stack, LayoutItem& item) {
    const ViewMetrics& metrics = stack.metrics;
    const int tag_width = sender_tag_width(metrics, *item.msg);
    // A tag that would take more than half of the line is left out, and `tag_w` stays 0, which
    // gives the name the whole line.
    if (tag_width != 0 && tag_width + metrics.pad_x <= stack.limit / 2)
        item.tag_w = tag_width + metrics.pad_x;
    item.name = metrics.shortened(item.msg->name, stack.limit - item.tag_w);
    stack.add({metrics.text_width(item.name) + item.tag_w, metrics.font_h});
}

void add_forwarded_line(BubbleStack& stack, LayoutItem& item) {
    const ViewMetrics& metrics = stack.metrics;
    const std::string line = format_text("%s %s", cat_text(Text::forwarded_from), item.msg->fwd_name);
    // Cut twice: first to a fixed length, then to the width at hand.
    item.forwarded_line = metrics.shortened(cut_text(line, longest_forwarded_line), stack.limit);
    item.forwarded_y = stack.add({metrics.text_width(item.forwarded_line), metrics.font_h});
}

void add_reply_box(BubbleStack& stack, LayoutItem& item) {
    const ViewMetrics& metrics = stack.metrics;
    const CVChatMsg& message = *item.msg;
    const int text_width = std::max(metrics.text_width(message.reply_name), metrics.text_width(message.reply_text));
    // One row without a name, two with it. At a font height of 16 and an inset of 3 that makes 22
    // or 38.
    item.reply_h = (message.reply_name.empty() ? 1 : 2) * metrics.font_h + 2 * metrics.reply_inset;
    item.reply_y =
        stack.add_apart({std::min(stack.limit, metrics.font_h + metrics.block_bar_w + text_width), item.reply_h});
}

// The order of the calls is the order from top to bottom. The name appears only at the start of a
// run, and the forwarded line only on the first of joined files. A reply without both name and
// text gets no box.
void add_header(const LayoutContext& context, BubbleStack& stack, LayoutItem& item) {
    const CVChatMsg& message = *item.msg;
    if (context.has_avatar_column(message) && item.starts_run && !message.name.empty() && !item.is_centred())
        add_name_line(stack, item);
    if (!message.fwd_name.empty() && !item.joined_above)
        add_forwarded_line(stack, item);
    if (message.reply_id != 0 && !(message.reply_name.empty() && message.reply_text.empty()))
        add_reply_box(stack, item);
}

void add_picture(BubbleStack& stack, LayoutItem& item) {
    const ViewMetrics& metrics = stack.metrics;
    // Nothing has been added yet if the stack still stands at its padding. The picture then moves
    // up to the thin inset, so that its border is the same at the top as at the sides.
    if (stack.y == metrics.pad_y)
        stack.y = metrics.media_inset;
    item.picture_y = stack.add_apart({padded_picture_width(metrics, item), item.picture.height});
}

/// What stands for a message of which nothing else can be shown.
std::string_view placeholder_of(const LayoutItem& item) {
    const CVChatMsg& message = *item.msg;
    if (!item.tiles.empty() || item.file || has_poll(message) || has_link_preview(message)
        || message.special_kind == SpecialKind::contact)
        return {};
    // Reached when no tile, file row, poll, preview or contact stands for the message, for
    // instance when its picture was too small to show.
    if (message.flags.has_any({MessageFlag::has_media, MessageFlag::has_picture}))
        return cat_text(Text::media_placeholder);
    return message.is_service() ? cat_text(Text::service_placeholder) : "";
}

void add_skeleton(BubbleStack& stack, LayoutItem& item) {
    const ViewMetrics& metrics = stack.metrics;
    // Four heights of 8 and three of 4 between them, 44 before scaling.
    const int bars_height = 4 * metrics.scale(8) + 3 * metrics.scale(4);
    item.skeleton = true;
    item.text_y = stack.add({std::min(stack.limit, comfortable_width * metrics.font_h), bars_height + metrics.pad_y});
}

void add_text(BubbleStack& stack, LayoutItem& item) {
    // Comes before the placeholder, so a message that is still a skeleton does not show one.
    if (item.msg->skeleton)
        return add_skeleton(stack, item);
    item.placeholder_text = item.msg->text.empty();
    item.text = item.placeholder_text ? MessageText(placeholder_of(item)) : MessageText::of_message(*item.msg);
    if (item.text.empty())
        return;
    item.text.break_lines(stack.metrics, {.width = stack.limit});
    item.text_y = stack.add({item.text.width(), item.text.height()});
    const LayoutLine& last = item.text.lines().back();
    // Only a plain last line offers its free end to the meta line. This has to follow add(), which
    // clears the offer; so does any part added later, and the meta line then gets a row of its
    // own.
    if (last.block == LineBlock::plain)
        stack.share_last_row(last.width, stack.metrics.font_h);
}

// Stacks the parts in the order they are seen, with the caption before or after the picture. At
// most one of poll, contact and preview comes last.
void add_contents(BubbleStack& stack, LayoutItem& item) {
    const CVChatMsg& message = *item.msg;
    const bool caption_above = message.extra_flags.has(ExtraFlag::caption_above);
    if (has_file_row(message))
        measure_file_row(stack, item);
    if (!item.tiles.empty() && !caption_above)
        add_picture(stack, item);
    add_text(stack, item);
    if (!item.tiles.empty() && caption_above)
        add_picture(stack, item);

    if (has_poll(message))
        measure_poll(stack, item);
    else if (message.special_kind == SpecialKind::contact)
        measure_contact(stack, item);
    else if (has_link_preview(message))
        measure_link_preview(stack, item);
}

// Tries three places: on the picture, at the end of the last text row, or on a new row. A width of
// 0 means there is no meta line, and no room is taken.
void add_meta(BubbleStack& stack, LayoutItem& item) {
    const ViewMetrics& metrics = stack.metrics;
    MetaLine& meta = item.meta;
    if (meta.width == 0)
        return;
    if (meta.in_pill) {
        // Measured from the picture rather than the stack, so reactions below do not pull the pill
        // off the picture.
        meta.y = item.picture_box().bottom() - metrics.media_inset - metrics.small_pill_h + metrics.hairline;
        stack.width = std::max(stack.width, meta.width + 4 * metrics.media_inset - metrics.pad_x);
    } else if (stack.open_row && *stack.open_row + metrics.meta_gap + meta.width <= stack.limit) {
        // Centres the line in the shared row. With a stack at 100 and a font height of 16, a row
        // of 16 gives 84, which is the row's own top; a row of 24 gives 80.
        meta.y = stack.y - (stack.open_row_h + metrics.font_h + 1) / 2;
        stack.width = std::max(stack.width, *stack.open_row + metrics.meta_gap + meta.width);
    } else {
        // Adding a row can also widen the bubble, if the meta line is its widest part.
        meta.y = stack.add({meta.width, metrics.font_h});
    }
}

void measure_bubble(const LayoutContext& context, LayoutItem& item) {
    const ViewMetrics& metrics = context.metrics;
    BubbleStack stack{.metrics = metrics,
                      .limit = std::max(narrowest_text, context.bubble_max_width(*item.msg) - 2 * metrics.pad_x),
                      .y = metrics.pad_y};
    if (has_picture(*item.msg))
        measure_picture(context, item);
    if (!item.tiles.empty()) {
        // Keeps a long caption from making the bubble much wider than its picture, while a narrow
        // picture still leaves it twelve font heights, if the view has them.
        const int hugging = std::max(padded_picture_width(metrics, item), comfortable_width * metrics.font_h);
        stack.limit = std::min(stack.limit, hugging);
    }

    add_header(context, stack, item);
    add_contents(stack, item);
    // Asked twice on purpose: before the reactions to decide on the pill, and at the end to choose
    // the bottom margin. With reactions below, the meta line stays on the picture but the bubble
    // closes with normal padding. Only the bottom of picture_box() is of use here, since the
    // item's width is not set yet.
    const auto picture_is_last = [&] { return !item.tiles.empty() && stack.y == item.picture_box().bottom(); };
    item.meta.in_pill = picture_is_last();
    layout_reactions(stack, item);
    add_meta(stack, item);

    item.width = stack.width + 2 * metrics.pad_x;
    item.body_height = stack.y + (picture_is_last() ? metrics.media_inset : metrics.pad_y);
}

void measure_pill(const LayoutContext& context, LayoutItem& item, size_t most_lines) {
    const ViewMetrics& metrics = context.metrics;
    item.text.break_lines(metrics, {context.width - 2 * metrics.margin_x - 2 * metrics.pad_x, most_lines});
    // Places the first line as if it were alone, and the pill grows downwards: with a pill of 24
    // and a font of 16, text 32 high starts at 4 and makes a body of 40.
    item.text_y = (metrics.pill_h - metrics.font_h) / 2;
    item.width = item.text.width() + 2 * metrics.pad_x;
    item.body_height = metrics.pill_h + std::max(0, item.text.height() - metrics.font_h);
}

} // namespace

void ChatView_SetLinkPreviews(bool shown) {
    link_previews_shown = shown;
}

// Three quarters of the space between the margins, but at least twelve font heights if there is
// room. With margins of 10, a font of 16 and 37 taken for the avatar, a view of 400 gives 285,
// while one of 200 gives the 143 that are left. The floor of four font heights wins even over the
// room.
int LayoutContext::bubble_max_width(const CVChatMsg& message) const {
    const int between_margins = width - 2 * metrics.margin_x;
    int room = between_margins;
    if (has_avatar_column(message))
        room -= metrics.avatar_size + metrics.margin_x / 2;
    // Space for the side button is set aside on the message's flags alone, as the button does not
    // exist yet at this stage.
    if (message.thread_flags.has_any({ThreadFlag::go_to_original, ThreadFlag::share}))
        room -= metrics.side_btn_w + metrics.side_btn_gap;
    const int wanted = std::max(3 * between_margins / 4, comfortable_width * metrics.font_h);
    return std::max(std::min(room, wanted), 4 * metrics.font_h);
}

// Needs the final width for centred and outgoing items, so measure first.
int LayoutContext::bubble_left(const LayoutItem& item) const {
    if (item.is_centred())
        return (width - item.width) / 2;
    if (item.is_outgoing())
        return width - metrics.margin_x - item.width;
    return metrics.margin_x + (show_names ? metrics.avatar_size + metrics.margin_x / 2 : 0);
}

// Belongs to the last item of a run and ends level with the bottom of its keyboard. The box is
// relative to the body, so x is negative: with a margin of 10 and an avatar of 32, it is 10 - 47 =
// -37.
Rect LayoutContext::avatar_box(const LayoutItem& item) const {
    if (item.is_centred() || !item.ends_run || !has_avatar_column(*item.msg))
        return {};
    const int size = metrics.avatar_size;
    return {metrics.margin_x - bubble_left(item), item.body_height + item.kb_height - size, size, size};
}

// Uses up the pending gap, so it is added once, and only if another part follows. Returns the top
// of the new part.
int BubbleStack::add(Size size) {
    const int top = y + (std::exchange(wants_gap, false) ? metrics.part_gap : 0);
    y = top + size.height;
    width = std::max(width, size.width);
    open_row.reset();
    return top;
}

// Asks for a gap above, unless the part is the first, and leaves one pending for whatever comes
// next.
int BubbleStack::add_apart(Size size) {
    wants_gap = y > metrics.pad_y;
    const int top = add(size);
    wants_gap = true;
    return top;
}

void BubbleStack::share_last_row(int taken, int height) {
    open_row = taken;
    open_row_h = height;
}

// A picture without a known size counts as none, since no proportions could be kept.
bool has_picture(const CVChatMsg& message) {
    return message.flags.has(MessageFlag::has_picture) && message.pic_w != 0 && message.pic_h != 0;
}

// The fallback look for media: anything with a look of its own is ruled out, and so is media
// without a text to put in the row.
bool has_file_row(const CVChatMsg& message) {
    constexpr Flags<MessageFlag> other_looks{MessageFlag::service, MessageFlag::sticker, MessageFlag::link_preview,
                                             MessageFlag::poll};
    return message.flags.has(MessageFlag::has_media) && !message.flags.has_any(other_looks) && !has_picture(message)
           && !message.media_text.empty() && message.special_kind == SpecialKind::none;
}

// The frame is a quarter higher than wide. For a widest side of 200 it is 200 by 250, and a scaled
// picture of 600 by 1200 ends up as 125 by 250.
Size fit_picture(const CVChatMsg& message, int widest) {
    return shrunk_to_fit({desktop_scaled(message.pic_w), desktop_scaled(message.pic_h)}, {widest, 5 * widest / 4});
}

// 0 means no tag. Any kind but the plain one gets a scaled 5 added on both sides.
int sender_tag_width(const ViewMetrics& metrics, const CVChatMsg& message) {
    const int text_width = metrics.text_width(message.sender_tag);
    if (text_width == 0 || message.sender_tag_kind == SenderTagKind::plain)
        return text_width;
    return text_width + 2 * metrics.scale(5);
}

void ChatView_Measure(const LayoutContext& context, LayoutItem& item) {
    // Starting from a new item clears what an earlier measurement left, such as tiles, which are
    // only ever appended. What is copied over is the item's place and its grouping, which
    // measuring does not work out.
    LayoutItem fresh;
    fresh.msg = item.msg;
    fresh.members = std::move(item.members);
    fresh.y = item.y;
    fresh.starts_run = item.starts_run;
    fresh.ends_run = item.ends_run;
    fresh.joined_above = item.joined_above;
    fresh.joined_below = item.joined_below;
    item = std::move(fresh);

    // Built before the body, whose width depends on it. `kind` is back at its default by now, so
    // only the message's own flag can make the item centred. Of joined files, only the last
    // carries a meta line.
    if (!item.is_centred() && !item.joined_below)
        item.meta = build_meta(context.metrics, *item.msg);
    if (!measure_sticker(context, item) && !measure_big_emoji(context.metrics, item))
        measure_bubble(context, item);
    layout_comments(context, item);
    layout_keyboard(context, item);
}

// Setting the kind matters beyond painting: is_message() turns false, and line_origin() then
// centres each line.
void measure_service_line(const LayoutContext& context, LayoutItem& item) {
    item.kind = ItemKind::service_line;
    item.text = item.msg->text.empty() ? MessageText(cat_text(Text::service_placeholder), RunStyle::bold)
                                       : MessageText::of_service_line(*item.msg);
    measure_pill(context, item, SIZE_MAX);
}

void measure_day_separator(const LayoutContext& context, LayoutItem& item) {
    const DayNumber day = time_local_day(item.msg->date);
    // The year is left to the longer template for other years. Today's date is read while
    // measuring, so the text stays as it is until the item is measured again.
    const bool is_this_year = time_civil_from_days(day).year == time_civil_from_days(time_today()).year;
    const TextId format = is_this_year ? Text::day_template : Text::day_year_template;
    item.kind = ItemKind::day_separator;
    item.text = MessageText(meta_format_day(cat_text(format), day), RunStyle::bold);
    measure_pill(context, item, 1);
}
