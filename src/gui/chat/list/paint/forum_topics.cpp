/*
 * Turns a forum row's packed topic previews into a line of icons and titles, and shapes the
 * highlight behind an unread first topic and the message under it. Items are taken off the packed
 * text one at a time, by the painting loop as well as by callers that need only the first.
 * Measuring and drawing share the same icon room and bold rule, so a measured width matches what
 * is painted.
 */
#include "gui/chat/list/paint/forum_topics.h"

#include "base/ascii.h"
#include "gui/chat/list/model/metrics.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"

#include <algorithm>

namespace {

constexpr int topic_gap = 10;
constexpr int highlight_margin = 6;

// Cuts the leading run that satisfies `belongs` off `text` and returns it; the run may be empty,
// and then `text` is unchanged.
std::string_view take_while(std::string_view& text, auto belongs) {
    const std::string_view taken(text.begin(), std::find_if_not(text.begin(), text.end(), belongs));
    text.remove_prefix(taken.size());
    return taken;
}

bool take_character(std::string_view& text, char wanted) {
    const bool found = text.starts_with(wanted);
    text.remove_prefix(found ? 1 : 0);
    return found;
}

int icon_room(const RastPort& port, const TopicPreview& topic) {
    return topic.icon != 0 ? port.text_height() + draw_text_width(port, " ") : 0;
}

// Only a port is at hand here, so the sizes are derived from its text height alone.
ListMetrics sizes_of(const RastPort& port) {
    return {.font_height = port.text_height()};
}

} // namespace

std::optional<TopicPreview> ChatList_NextTopic(std::string_view& previews) {
    if (previews.empty())
        return std::nullopt;
    // The first byte holds the flags and is removed before the split, so its value can't be
    // mistaken for a separator.
    const auto flags = Flags<TopicPreviewFlag>::from_bits(previews.front());
    auto [item, rest] = split_once(previews.substr(1), topic_preview_separator);
    previews = rest;

    TopicPreview topic;
    topic.unread = flags.has(TopicPreviewFlag::unread);
    // After the flags, "12,1f:News" gives the icon 0x1f and the title "News"; the leading number
    // is skipped. The comma with its key may be absent, and a key that can't be parsed leaves the
    // icon at 0, which means none. The colon ends the number, so a title may itself begin with
    // digits.
    take_while(item, is_digit);
    if (take_character(item, ',')) {
        const std::string_view key = take_while(item, [](char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); });
        topic.icon = parse_integer<PictureKey>(key, 16).value_or(0);
    }
    take_character(item, ':');
    topic.title = (flags.has(TopicPreviewFlag::general) ? "# " : "") + std::string(item);
    return topic;
}

int topic_width(const RastPort& port, const TopicPreview& topic) {
    // Unread titles are written in bold, so they must be measured in bold too.
    const int title = topic.unread ? bold_text_width(port, topic.title) : draw_text_width(port, topic.title);
    return icon_room(port, topic) + title;
}

void write_topics(TextLine& line, std::string_view previews, RowColors colors) {
    while (const std::optional<TopicPreview> topic = ChatList_NextTopic(previews)) {
        const bool is_cut = topic_width(line.port, *topic) > line.room();
        // A topic that doesn't fit is still written, cut, if two line heights remain for its
        // title. With a height of 16 and an icon room of 20 that takes 52; with 51 the line ends
        // before it.
        if (is_cut && line.room() < icon_room(line.port, *topic) + 2 * line.height())
            return;
        if (topic->icon != 0)
            img_draw_photo(line.port, {line.left, line.top, line.height(), line.height()}, keep_transparency,
                           topic->icon);
        line.left += icon_room(line.port, *topic);
        if (topic->unread)
            line.write_bold(topic->title, colors(Slot::text));
        else
            line.write(topic->title, colors(Slot::secondary));
        line.left += sizes_of(line.port).scaled(topic_gap);
    }
}

TopicHighlight topic_highlight(const TextLine& topics, int topic_width, const TextLine& message, int message_width) {
    const ListMetrics sizes = sizes_of(topics.port);
    const int margin = sizes.scaled(highlight_margin);
    const int leading = std::max(sizes.scaled(2), 1);
    const int arrow_room = sizes.scaled(3) + sizes.width_of(Icon::small_chevron_right);
    const int left = topics.left - margin;
    // The text ends early enough for the arrow to follow. With 200 of room and 15 for the arrow, a
    // message 300 wide ends at 185 and one 100 wide at 100. `message_width` must not be negative,
    // as std::clamp needs ordered bounds.
    const int message_end = message.left + std::clamp(message.room() - arrow_room, 0, message_width);

    int topic_right = topics.left + std::min(topic_width, topics.room()) + margin;
    int message_right = message_end + arrow_room + margin / 2;
    // Two ends that nearly meet would look like a flaw.
    if (std::abs(topic_right - message_right) <= sizes.scaled(4))
        topic_right = message_right = std::max(topic_right, message_right);
    // The topic's box ends at the top of the message line and the message's box starts half a
    // leading above it, so no seam shows between them.
    return {Rect::from_edges(left, topics.top - leading / 2, topic_right, message.top),
            Rect::from_edges(left, message.top - leading / 2, message_right, message.top + message.height() + leading),
            message_end};
}

void draw_topic_highlight(RastPort& port, const TopicHighlight& highlight) {
    const auto& [topic, message, message_end] = highlight;
    const ListMetrics sizes = sizes_of(port);
    // Spans both boxes over the narrower width, filling the notches that their rounded corners
    // would leave on the left where they meet.
    const Rect joint = Rect::from_edges(topic.x, topic.y, std::min(topic.right(), message.right()), message.bottom());
    for (const Rect box : {topic, message, joint})
        draw_smooth_round_rect(port, box, std::min(topic.height / 2, sizes.scaled(11)), Slot::field_bg);
    // Uses the same offset and icon width that topic_highlight() reserved as the arrow's room.
    const Rect arrow{message_end + sizes.scaled(3), message.y, sizes.width_of(Icon::small_chevron_right),
                     message.height};
    icon_draw_centered(port, Icon::small_chevron_right, arrow.center(), sizes.font_height, Slot::text);
}
