#pragma once

#include "gui/widgets/popups/menu_item.h"

class ItemHit;
struct ChatViewData;

/// The view's own entries for a right click on a message. Their ids are `ChatViewAction`s.
struct MessageMenu {
    std::vector<PopupMenuItem> items;
    std::string link;     ///< What `ChatViewAction::copy_link` copies.
    int poll_option = -1; ///< What `ChatViewAction::remove_poll_option` removes.
};

MessageMenu build_message_menu(const ChatViewData& view, const ItemHit& hit);
