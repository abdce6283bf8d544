#pragma once

#include "gui/session/chats/chats.h"

void register_current_chat(Registry& app);
void register_row_events(Registry& app);
void register_paging(Registry& app);
void register_chat_menu(Registry& app);
void register_list_search(Registry& app);

/// After the service refused the order of the pinned chats last dragged: the list takes the order before it again.
void restore_pinned_order();
