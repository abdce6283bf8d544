#pragma once

// What the account may do in a chat, by the chat's row.

#include "worker/protocol/chat_row.h"

bool gui_chat_can_write(const ChatListRow& chat);

bool gui_right_banned(const ChatListRow& chat, BannedRight right);
