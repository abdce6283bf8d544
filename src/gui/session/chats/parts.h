/*
 * Each part of the chat list joins the registry through its function here.
 */
#pragma once

#include "gui/session/chats/chats.h"

void register_current_chat(Registry& app);
void register_row_events(Registry& app);
void register_paging(Registry& app);
void register_chat_menu(Registry& app);
void register_list_search(Registry& app);
