#pragma once

#include "gui/session/chats/chats.h"

void register_row_events(Registry& app);
void register_paging(Registry& app);
void register_chat_menu(Registry& app);
void register_opening(Registry& app);
void register_list_search(Registry& app);

/// Adds the row, or puts it in the place of the one with its id.
void store_row(std::unique_ptr<ChatListRow> row);
