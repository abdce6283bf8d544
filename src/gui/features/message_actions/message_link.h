#pragma once

// The service's web link to a message of the open chat.

#include "worker/protocol/chat_row.h"

#include <optional>
#include <string>

struct MessageLink {
    static constexpr size_t longest = 159;

    std::string link;
    bool is_public = false; ///< By the chat's username, so anybody may follow it.
};

enum class LinkForm : bool { any, private_only };

/// Where a message is shown: the chat, and the thread, topic or post whose messages the view shows.
struct LinkPlace {
    const ChatListRow* chat = nullptr;
    int32_t topic = 0;  ///< A forum topic.
    int32_t thread = 0; ///< A reply thread.
    int32_t post = 0;   ///< The channel post whose comments are shown.
    const ChatListRow* linked_channel = nullptr;
};

/// None outside channels and supergroups, and for a message id that is not above 0.
std::optional<MessageLink> build_message_link(const LinkPlace& place, int32_t message_id, LinkForm form);

/// Of the open chat.
LinkPlace gui_open_link_place();
