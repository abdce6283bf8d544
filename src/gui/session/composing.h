#pragma once

// What the windows that send share with the input below the messages: the options of the next send, the reply that
// the input has pending, and the ways from the composer into the windows that send for it. The compose feature keeps
// the reply and answers its hooks; without it there is no reply.
//
//     session.send(SendPoll{.chat = chat, .reply_to = gui_reply_target(chat), .poll = poll});
//     gui_reply_clear();

#include "artwork/icon_names.h"
#include "core/time.h"
#include "gui/app/hook.h"
#include "gui/app/return_ids.h"
#include "gui/windows/schedule/schedule_window.h"
#include "worker/protocol/keys.h"

#include <optional>
#include <string>
#include <string_view>

class Registry;
struct CVChatMsg;
namespace mui {
class Area;
}

// Send options

struct SendOptions {
    bool silent = false;
    UnixTime schedule_date = 0;
};

/// For the next send, which passes them to the worker with `gui_send_options_flush`. The worker keeps them for the
/// sends that follow, until the loop's next input takes them back. The flush gives the options that it passed on, so
/// that a window which may send its content again can choose them once more for that try.
void gui_set_send_options(SendOptions options);
SendOptions gui_send_options_flush();
/// Joins the loop, and forgets the options when the program ends.
void register_send_options(Registry& app);

/// A further entry of a window's send menu, which the window carries out itself.
struct SendMenuEntry {
    std::string text;
    Icon icon;
};

/// The menu of a window's send button: without sound or when the other side is online, which raise `send`, or
/// later, which asks for the time first. True when `extra` was chosen. Without a feature to answer there is no menu.
inline Hook<bool(mui::Area& owner, DialogIndex chat, SchedulePurpose purpose, ReturnId send,
                 const std::optional<SendMenuEntry>& extra)>
    send_menu_offered;

// The pending reply

struct PendingReply {
    DialogIndex chat = no_dialog;
    int32_t message = 0;
};

/// The compose feature answers with its reply, and joins the other to end it.
inline Hook<std::optional<PendingReply>()> pending_reply;
inline Hook<void()> reply_ended;

/// The message that a send into `chat` answers, or 0.
int32_t gui_reply_target(DialogIndex chat);
/// The chat of the pending reply, or `no_dialog`.
DialogIndex gui_reply_chat();
/// The reply has gone with a send, or is given up.
void gui_reply_clear();

/// What the input holds, with its marks; empty while it serves an edit or a forward.
inline Hook<std::string()> input_rich_text;
/// Whether the input serves the edit of a sent message.
inline Hook<bool()> input_editing;

// What the message view asks of the input. Replying, editing and forwarding exclude each other.

/// A byte range of the message's text; an empty one quotes nothing.
struct QuoteRange {
    size_t start = 0;
    size_t end = 0;
};

inline Hook<void(DialogIndex chat, const CVChatMsg& message, QuoteRange quote)> reply_wanted;
/// The input refuses, with a notice, a message that it cannot hold whole.
inline Hook<void(DialogIndex chat, const CVChatMsg& message)> edit_wanted;
/// The next send adds its text to the poll. The two texts are the bar's lines.
inline Hook<void(DialogIndex chat, int32_t poll, std::string_view title, std::string_view question)> poll_option_wanted;

// Drafts and topics

/// A chat's draft has changed, as it was typed or as the service has it now; a topic's row shows it too.
inline Hook<void(DialogIndex chat, std::string_view draft, UnixTime date)> draft_changed;
/// The service refused to make the new topic `thread` with its first message, which was not sent; the user is told
/// once everybody who joined has run.
inline Hook<void(DialogIndex thread)> topic_not_created;
/// A forward to `chat` never left for want of a connection: nothing was forwarded, and the forward bar that sent it
/// comes back, so that it can be sent again.
inline Hook<void(DialogIndex chat)> forward_not_sent;

// The stash: a second compose state of the open chat, which the compose feature keeps.

inline Hook<bool(DialogIndex chat)> stash_held;
/// Swaps the stash with what is being typed; false when there was nothing to swap or the input is not in use.
inline Hook<bool()> stash_swap_wanted;
inline Hook<void()> stash_drop_wanted;

// The ways from the composer into other windows. Each is offered only when a feature has joined it.

/// The send menu's "Schedule Message", or "Set a Reminder" in Saved Messages.
inline Hook<void(DialogIndex chat, bool as_reminder)> schedule_requested;
/// The same for the stashed draft.
inline Hook<void(DialogIndex chat, bool as_reminder)> stash_schedule_requested;
/// Sends the stashed draft, once its time is chosen.
inline Hook<void()> stash_send_wanted;
/// A bot's keyboard asks for a place or a poll; while nobody has joined, such buttons are unsupported.
inline Hook<void(DialogIndex chat, int32_t keyboard_message)> bot_wants_location;
inline Hook<void(DialogIndex chat)> bot_wants_poll;
/// What the keyboard of `keyboard_message` asked for has been sent: a keyboard for a single use goes away.
inline Hook<void(DialogIndex chat, int32_t keyboard_message)> bot_keyboard_answered;
/// The attach menu's poll and place.
inline Hook<void(DialogIndex chat)> attach_poll_requested;
inline Hook<void(DialogIndex chat)> attach_location_requested;
/// Whether the window of files, or the poll window, is open to send into `chat`.
inline Hook<bool(DialogIndex chat)> files_window_for;
inline Hook<bool(DialogIndex chat)> poll_window_for;
