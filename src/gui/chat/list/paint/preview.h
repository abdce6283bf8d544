#pragma once

#include "gui/chat/list/paint/row_colors.h"
#include "gui/chat/list/paint/text_line.h"
#include "worker/protocol/chat_row.h"

/// A draft gives way to unread messages.
bool shows_draft(const ChatListRow& row);

/// Whether the second line shows the message that waits in the outbox.
bool shows_waiting(const ChatListRow& row);

/// A chat row's last line: who is typing, else the draft, else the last message.
class RowPreview {
public:
    explicit RowPreview(const ChatListRow& row);

    /// On a line that is wide enough for all of it.
    int width(const RastPort& port) const;
    void draw(TextLine& line, RowColors colors) const;

private:
    void take_last_message(const ChatListRow& row);
    int origin_width(int font_height) const;

    std::string m_prefix;
    Slot m_prefix_color = Slot::preview_accent;
    Icon m_origin = Icon::none;
    PictureKey m_thumbnail = 0;
    FixedText<128> m_text;
    Slot m_text_color = Slot::secondary;
};

/// "@username", with the part that the search text matches set off.
void write_found_username(TextLine& line, const ChatListRow& row, std::string_view search, RowColors colors);
