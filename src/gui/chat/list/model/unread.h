#pragma once

#include "gui/chat/list/chat_list_keys.h"

class RowStore;

/// The folder's unread chats, in the store's order. Null stands for everything outside the archive.
std::vector<ChatListRow*> unread_chats(const RowStore& store, const ChatFolder* folder);

UnreadCount count_unread_chats(const RowStore& store, const ChatFolder* folder);

/// A chat that is only marked unread counts as one message.
UnreadCount count_unread_messages(const RowStore& store);
