#pragma once

// What the user asks of the message view by its menu and buttons. Actions are a table that features add to; one that
// nobody has added is not offered.

#include "gui/chat/view/chat_view.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/keys.h"

#include <functional>

class Registry;

void register_message_actions(Registry& app);

/// A loaded message of the open chat. A copy, so that it outlasts a requester.
struct ActionTarget {
    DialogIndex chat;
    CVChatMsg message;
    int32_t argument; ///< The view's `MUIA_ChatView_ActionArg`.
};

/// While registering. An action has one handler.
void on_view_action(ChatViewAction action, std::function<void()> handler);
void on_message_action(ChatViewAction action, std::function<void(const ActionTarget&)> handler);
