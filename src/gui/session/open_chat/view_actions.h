#pragma once

// What the user asks of the message view by its menu and buttons. The actions are a table that features add to while
// they register; one that nobody has added is not offered.
//
//     on_message_action(ChatViewAction::translate, translate_message);

#include "core/time.h"
#include "gui/app/hook.h"
#include "gui/chat/view/chat_view.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/keys.h"

#include <functional>

class Registry;

/// Takes the view's choices, and carries out the action of the feature that added it.
void register_view_actions(Registry& app);

/// A loaded message of the open chat. A copy, so that it outlasts a requester.
struct ActionTarget {
    DialogIndex chat;
    CVChatMsg message;
    int32_t argument; ///< The view's `MUIA_ChatView_ActionArg`.
};

/// While registering. An action has one handler; with `offered`, the menu offers it only while that holds.
void on_view_action(ChatViewAction action, std::function<void()> handler, std::function<bool()> offered = {});
void on_message_action(ChatViewAction action, std::function<void(const ActionTarget&)> handler,
                       std::function<bool()> offered = {});

/// "Set a Reminder" of a date in a message: a scheduled forward of `message` into Saved Messages. `at` is 0 when the
/// date is too close to preset. Offered only when a feature has joined.
inline Hook<void(DialogIndex saved_messages, DialogIndex chat, int32_t message, UnixTime at)> reminder_wanted;
