#pragma once

struct RowCanvas;

/// Draws a row of any mode over the list's background.
void ChatList_DrawChatRow(const RowCanvas& canvas);
