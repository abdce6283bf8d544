#pragma once

// What the user asks of the message view by its menu and buttons. Actions are a table that features add to; one that
// nobody has added is not offered.

#include "core/time.h"
#include "gui/app/hook.h"
#include "gui/chat/view/chat_view.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/keys.h"

#include <functional>

class Registry;
struct BotInfo;

void register_message_actions(Registry& app);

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

/// The user switched the suggestions of frequent contacts off: those kept so far are forgotten.
void gui_top_peers_forget();

// Bots

/// Asks for the bot's main app; the answer offers its address for the browser.
void gui_bot_app_request(DialogIndex chat);

/// The latest bot information, while it belongs to this chat; null otherwise.
const BotInfo* gui_bot_info(DialogIndex chat);
inline Hook<void(DialogIndex chat, const BotInfo& info)> bot_info_arrived;

// Translation. The translation feature joins this; without it the answer is dropped.

/// Whether the chat's translation is switched off, with the worker's result.
inline Hook<void(DialogIndex chat, bool disabled, int32_t rc)> translation_state_arrived;
