#pragma once

#include "gui/session/open_chat/open_chat.h"

void register_links(Registry& app);
void register_opening(Registry& app);
void register_notices(Registry& app);
void register_selection(Registry& app);
void register_window_requests(Registry& app);

/// Tells the message view what kind of chat it shows and what the account may do there. The row may be null.
void describe_chat_to_view(const ChatListRow* row);
