#pragma once

// Which new messages are worth a desktop notification or a sound, and what the notification says.

#include "gui/app/hook.h"
#include "worker/protocol/chat_row.h"

class Registry;

void register_notifications(Registry& app);

/// Takes back the chat's notifications, once it has been read.
void gui_notify_withdraw(const ChatListRow& chat);

struct MessageNotification {
    std::string title; ///< Program text, like `text`.
    std::string text;
    PeerKey picture = 0;       ///< Whose avatar it shows; 0 for none.
    std::string group;         ///< The same for all notifications of a chat.
    std::string click_command; ///< For the scripting port.
};

// The desktop's side

/// True when it is shown.
inline Hook<bool(const MessageNotification& notification)> notification_shower;
inline Hook<void(std::string_view group)> notifications_withdrawn;
inline Hook<void()> notification_sound;
