#pragma once

// The picture that stands for a row, and the signs at its lower right corner.

#include "gui/draw/ink.h"

struct ChatListRow;
struct RowCanvas;

/// The picture of a chat, a user or a topic in a square.
void ChatList_DrawRowAvatar(RastPort& port, const ChatListRow& row, Rect square, Ink hash_ink = Slot::secondary);

bool has_online_dot(const ChatListRow& row);

/// Both stand in a ring of the colour behind the picture.
void ChatList_DrawOnlineDot(RastPort& port, Rect picture, Ink background);
void ChatList_DrawCheckBadge(RastPort& port, Rect picture, Ink background, Ink color);

/// A row's picture with its signs.
void draw_row_picture(const RowCanvas& canvas);

/// The corner radius of a forum's picture.
constexpr int rounded_square_radius(int size) {
    return size * 3 / 10;
}
