#pragma once

// What the context menus of a list offer for a row.

#include "gui/widgets/popups/menu_item.h"

struct ChatListRow;
struct ListState;

enum class ChatMenuCode : int32_t {
    pin = 1,
    archive = 2,
    mute = 3,
    read_state = 4,
    delete_chat = 5,
    add_to_folder = 6,
    remove_from_folder = 7,
    first_folder = 100, ///< Plus the folder's index.
};

std::vector<PopupMenuItem> chat_menu_entries(const ListState& list, const ChatListRow& chat);

/// The entries' ids are `TopicMenuChoice`s.
std::vector<PopupMenuItem> topic_menu_entries(const ChatListRow& topic);

/// The entries' ids are `MemberAction`s.
std::vector<PopupMenuItem> member_menu_entries(const ListState& list, const ChatListRow& member);
