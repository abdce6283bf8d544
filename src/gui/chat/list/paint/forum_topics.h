#pragma once

// The line of recent topics in a forum's row.

#include "gui/chat/list/paint/row_colors.h"
#include "gui/chat/list/paint/text_line.h"
#include "worker/protocol/chat_row.h"

struct TopicPreview {
    std::string title; ///< The general topic's starts with "# ".
    PictureKey icon = 0;
    bool unread = false;
};

/// Takes the first item off a row's `topic_previews`; none at their end.
std::optional<TopicPreview> ChatList_NextTopic(std::string_view& previews);

int topic_width(const RastPort& port, const TopicPreview& topic);

/// As many as fit.
void write_topics(TextLine& line, std::string_view previews, RowColors colors);

/// The shape behind an unread first topic and the message below it.
struct TopicHighlight {
    Rect topic;
    Rect message;
    int message_end = 0; ///< Where the message's text ends, and an arrow follows.

    bool contains(Point point) const { return topic.contains(point) || message.contains(point); }
};

/// For contents of these widths at the start of two lines.
TopicHighlight topic_highlight(const TextLine& topics, int topic_width, const TextLine& message, int message_width);

void draw_topic_highlight(RastPort& port, const TopicHighlight& highlight);
