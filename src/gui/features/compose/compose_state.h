#pragma once

// What the files of this folder share.

#include "gui/features/compose/compose.h"
#include "gui/kit/composed_texts.h"
#include "gui/widgets/editor/panel_button.h"
#include "worker/protocol/records/sending.h"

#include <map>
#include <optional>

/// The most bytes of the input's text with its marks, plus one.
inline constexpr size_t input_size = 16384;

struct ComposeState {
    struct Reply {
        DialogIndex chat;
        int32_t message_id;
        bool quotes;           ///< The worker holds the quote.
        ReplyQuote quote = {}; ///< What announced it.
        PanelKind bar_kind = PanelKind::reply;
        std::string bar_title = {};
        std::string bar_line = {};
    };

    struct Edit {
        enum class Kind { text, poll_option };

        DialogIndex chat;
        int32_t message_id;
        Kind kind;
        std::string text_before;
        std::vector<MentionRecord> mentions_before;
        std::string placeholder_before; ///< Of an option being added, which has a placeholder of its own.
    };

    struct Forward {
        DialogIndex source;
        DialogIndex target;
        std::vector<int32_t> ids;
        std::string bar_title; ///< What the forward bar shows.
        std::string bar_line;
    };

    std::optional<Reply> reply;
    /// Replies begun in chats that the user has left, by chat; each comes back when its chat is opened again.
    std::map<DialogIndex, Reply> replies_elsewhere;
    std::optional<Edit> edit;
    std::optional<Forward> forward;

    std::vector<MentionRecord> mentions;
    bool draft_changed = false;
};

extern ComposeState composing;

TextEdit& input_line();
void focus_input_line();
/// With its marks; empty while the input serves an edit or a forward.
std::string rich_input_text();

/// Forgets the open chat's draft, which has been sent.
void clear_input_line();

// bars.cpp: a reply that leaves the keyboard focus where it is.
void start_reply_quietly(DialogIndex chat, const CVChatMsg& message, QuoteRange quote = {});
void show_compose_bar(PanelKind kind, std::string_view title, std::string_view line);
/// Ends the pending reply for now; `gui_reply_unpark` brings it back when its chat is opened again.
void gui_reply_park();
void gui_reply_unpark(DialogIndex chat);

// drafts.cpp: posts what the input holds, when it changed.
void gui_save_draft();
/// A text that did not go out comes back as the chat's draft, where that is empty and no edit is under way.
void gui_draft_give_back(DialogIndex chat, std::string_view rich_text, std::vector<MentionRecord> mentions);

// stash.cpp
void register_draft_stash(Registry& app);

// mentions.cpp
void register_mentions(Registry& app);

// bot_keyboard.cpp
/// Ends the reply; one that a bot's keyboard forces takes the keyboard with it.
void dismiss_reply();

void register_sending(Registry& app);
void register_drafts(Registry& app);
void register_compose_bars(Registry& app);
void register_action_bar(Registry& app);
void register_suggestions(Registry& app);
/// What the suggestion list shows; nothing while it is closed.
std::optional<SuggestionMode> shown_suggestions();
void register_bot_keyboard(Registry& app);

// auto_delete_button.cpp: shows the open chat's auto-delete period on the input bar, except while editing.
void gui_ttl_badge_update();
void register_auto_delete_button(Registry& app);
