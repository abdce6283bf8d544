#include "gui/chat/list/model/metrics.h"

#include "gui/chat/list/model/list_state.h"
#include "platform/desktop/font.h"

namespace {

int limited_picture(int size) {
    return std::clamp(size, desktop_scaled(16), desktop_scaled(64));
}

/// A third of the font and three pixels of the desktop, so that rows keep their air at every scale.
int chat_row_padding(int font_height) {
    return font_height / 3 + desktop_scaled(3);
}

int padding_for(ChatListMode mode, int font_height) {
    if (mode == ChatListMode::chats)
        return chat_row_padding(font_height);
    return mode == ChatListMode::header ? font_height + font_height / 2 : font_height / 4 + 2;
}

} // namespace

ListMetrics measure_list(const ListState& list) {
    if (!list.font)
        return {};
    const int font_height = list.font->height();
    ListMetrics metrics{.font_height = font_height, .pad = padding_for(list.mode, font_height)};
    metrics.large_avatar = limited_picture(4 * font_height);

    if (list.mode == ChatListMode::chats || list.shows_subchats()) {
        metrics.avatar = limited_picture(2 * font_height + font_height / 2);
        metrics.row_height = metrics.avatar + 2 * chat_row_padding(font_height);
    } else {
        metrics.avatar = limited_picture(2 * font_height);
        metrics.row_height = list.mode == ChatListMode::header ? 4 * font_height + 1 : metrics.avatar + 2 * metrics.pad;
    }

    // A topic row is to a chat row as 54 to 62. A forum's row holds a third line, and keeps the margins of a chat
    // row above its first line and below its last.
    if (list.lists_topics()) {
        metrics.row_height = metrics.row_height * 54 / 62;
        metrics.avatar = metrics.width_of(Icon::topic_bubble);
    } else if (list.mode == ChatListMode::chats) {
        metrics.forum_extra = 2 * metrics.forum_pitch() + font_height - (2 * font_height + metrics.line_gap());
    }
    return metrics;
}
