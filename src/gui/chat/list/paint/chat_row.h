#pragma once

#include "gui/chat/list/paint/forum_topics.h"
#include "gui/chat/list/paint/row_canvas.h"

/// The texts of a chat, a topic or a found message: name and date, counters, and the preview.
void draw_chat_texts(const RowCanvas& canvas);

/// The clickable shape in the row of a forum whose first topic is unread.
std::optional<TopicHighlight> topic_highlight_of(const RowCanvas& canvas);
