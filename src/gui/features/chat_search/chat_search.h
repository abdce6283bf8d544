#pragma once

// The bar that searches the messages of the open chat.

#include <string_view>

class Registry;

void register_chat_search(Registry& app);

/// Opens the bar and searches the open chat for `text`.
void gui_chat_search_for(std::string_view text);

/// Does nothing while the bar is closed.
void gui_chat_search_close();
