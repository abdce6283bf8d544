#pragma once

// What lies below the messages: the input with its drafts, the bar that says what the next send will do, the button
// that replaces the input where the user cannot write, and a bot's keyboard.

#include "core/emoji.h"
#include "core/time.h"
#include "gui/app/hook.h"
#include "gui/kit/editing.h"
#include "gui/session/composing.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/stickers.h"

#include <span>

class Registry;
class TextEdit;
struct CVChatMsg;

void register_compose(Registry& app);

// Replying, editing and forwarding exclude each other: starting one ends the others.

/// The pending reply, which gui/session/composing.h tells the windows that send.
void gui_reply_start(DialogIndex chat, const CVChatMsg& message, QuoteRange quote = {});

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

// The input; the send options and the pending reply are in gui/session/composing.h.

bool gui_compose_has_content();

// The stash: a second compose state of the open chat, with its text, mentions and reply or forward.

/// Swaps it with what is being typed; false when there was nothing to swap or the input is not in use.
bool gui_draft_stash_swap();
/// Sends the stash and keeps what is being typed.
void gui_draft_stash_send();
void gui_draft_stash_drop();
bool gui_has_stash(DialogIndex chat);

/// The user has changed the input's text.
inline Hook<void()> compose_typed;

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
