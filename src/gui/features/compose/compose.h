#pragma once

// What lies below the messages: the input with its drafts, the bar that says what the next send will do, the button
// that replaces the input where the user cannot write, and a bot's keyboard.

#include "core/emoji.h"
#include "core/time.h"
#include "gui/app/hook.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/stickers.h"

#include <span>

class Registry;
class TextEdit;
struct CVChatMsg;

void register_compose(Registry& app);

// Replying, editing and forwarding exclude each other: starting one ends the others.

/// A byte range of the message's text; an empty one quotes nothing.
struct QuoteRange {
    size_t start = 0;
    size_t end = 0;
};

void gui_reply_start(DialogIndex chat, const CVChatMsg& message, QuoteRange quote = {});
void gui_reply_clear();

/// The message that a send into `chat` answers, or 0.
int32_t gui_reply_target(DialogIndex chat);
/// The chat of the pending reply, or `no_dialog`.
DialogIndex gui_reply_chat();

/// Refuses, with a notice, a message that the input cannot hold whole.
void gui_edit_message_start(DialogIndex chat, const CVChatMsg& message);

/// The next send adds its text to the poll. The two texts are the bar's lines.
void gui_poll_option_start(DialogIndex chat, int32_t poll_id, std::string_view title, std::string_view question);

/// Ends either of the two, and gives the input back what it held before.
void gui_compose_reset_mode();
bool gui_compose_is_editing();

/// The next send in `target` forwards these messages of `source`.
void gui_forward_start(DialogIndex source, DialogIndex target, std::span<const int32_t> ids, std::string_view title,
                       std::string_view preview);
void gui_end_forward_mode();

// Sending

struct SendOptions {
    bool silent = false;
    UnixTime schedule_date = 0;
};

/// For the next send, which passes them to the worker with `gui_send_options_flush`. They end with its handler.
void gui_set_send_options(SendOptions options);
void gui_send_options_flush();

bool gui_send_sticker(DocHandle sticker);

/// `emoji` is program text; an empty one takes the reaction back.
void gui_send_reaction(DialogIndex chat, int32_t message_id, std::string_view emoji);

// The input

bool gui_compose_has_content();

// The stash: a second compose state of the open chat, with its text, mentions and reply or forward.

/// Swaps it with what is being typed; false when there was nothing to swap or the input is not in use.
bool gui_draft_stash_swap();
/// Sends the stash and keeps what is being typed.
void gui_draft_stash_send();
void gui_draft_stash_drop();
bool gui_has_stash(DialogIndex chat);

/// With its marks; empty while it serves an edit or a forward.
std::string gui_input_rich_text();

/// Writes ":name:" at the cursor.
void gui_insert_emoji_code(TextEdit& editor, EmojiNumber emoji);

/// Asks for the address of the editor's selection.
void gui_create_link_dialog(TextEdit& editor);

/// The user has changed the input's text.
inline Hook<void()> compose_typed;

/// The send menu offers scheduling only when a feature has joined.
inline Hook<void(DialogIndex chat, bool as_reminder)> schedule_requested;
/// The same for the stashed draft.
inline Hook<void(DialogIndex chat, bool as_reminder)> stash_schedule_requested;

/// A bot's keyboard asks for a place or a poll; while nobody has joined, such buttons are unsupported.
inline Hook<void(DialogIndex chat, int32_t keyboard_message)> bot_wants_location;
inline Hook<void(DialogIndex chat)> bot_wants_poll;
/// What the keyboard of `keyboard_message` asked for has been sent: a keyboard for a single use goes away.
void gui_bot_keyboard_answered(DialogIndex chat, int32_t keyboard_message);
/// The attach menu offers a poll only when a feature has joined.
inline Hook<void(DialogIndex chat)> attach_poll_requested;
/// The same for a place.
inline Hook<void(DialogIndex chat)> attach_location_requested;

// The suggestion list between the messages and the input. Whoever shows it has filled `mention_list`.

enum class SuggestionMode { mention, bot_command };

struct Suggestions {
    SuggestionMode mode = SuggestionMode::mention;
    size_t start = 0; ///< The range of the input that a chosen one replaces.
    size_t end = 0;
    int32_t count = 0;
    int32_t selected = 0;
};

/// With a count of 0 it closes the list.
void gui_show_suggestions(Suggestions suggestions);
void gui_close_chat_bar();

enum class PickedBy { tab, enter };
inline Hook<void(const Suggestions& suggestions, PickedBy by)> suggestion_picked;

/// Notes somebody who was picked by name, so that the name is sent as a mention.
void gui_note_mention(std::string_view user_id, std::string_view name);
