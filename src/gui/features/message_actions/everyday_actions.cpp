/*
 * Carries out the common actions on a message: reply, edit, delete, copy, react, open a
 * discussion, and retry or discard an unsent one. The handlers are entered into the action tables
 * by one registration, and they read the view's selection through action_parts() at the moment of
 * the action. Deleting and reacting send a record through the session and, once it is sent, mark
 * the message with message_change_waits(), which the reaction picker uses too.
 */
#include "core/text_encoding.h"
#include "gui/features/message_actions/parts.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/external.h"
#include "gui/session/chats/chats.h"
#include "gui/session/composing.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/group.h"
#include "texts/message_actions.h"
#include "worker/protocol/records/deleting.h"
#include "worker/protocol/records/opening.h"
#include "worker/protocol/records/reactions.h"

#include <algorithm>

namespace {

// Counted in UTF-16 units, not in the bytes of the text as it is kept, so it must be compared with
// txt_utf16_length() and not with size().
constexpr size_t longest_quote_units = 1024;
constexpr std::string_view default_reaction = "👍";

/// Empty unless the user has selected something inside this message.
QuoteRange selection_in(const CVChatMsg& message) {
    const ChatView& view = *action_parts().chat_view;
    const int32_t start = view.get(MUIA_ChatView_SelStart);
    const int32_t end = view.get(MUIA_ChatView_SelEnd);
    // The selection belongs to the view, so it may lie in another message or reach past a text
    // that has become shorter. The end may equal the text's length, as it is exclusive; with equal
    // start and end nothing is selected.
    if (view.get(MUIA_ChatView_SelMsgId) != message.id || start < 0 || start >= end || end > std::ssize(message.text))
        return {};
    return {static_cast<size_t>(start), static_cast<size_t>(end)};
}

// The range was checked against this same text, which keeps substr() from throwing for a start
// past the end.
std::string selected_text(const CVChatMsg& message) {
    const QuoteRange range = selection_in(message);
    return message.text.substr(range.start, range.end - range.start);
}

/// Where a button (such as "Mute notifications") stands instead of the input, nothing can be written to reply.
bool input_is_shown() {
    return action_parts().compose_pages->get(MUIA_Group_ActivePage) == 0;
}

// The limit itself still passes: a selection of 1024 units is quoted, one of 1025 brings up the
// box and starts no reply. Without a selection the length is 0, and the reply goes ahead with an
// empty range.
void reply(const ActionTarget& target) {
    if (!input_is_shown())
        return;
    if (txt_utf16_length(selected_text(target.message)) <= longest_quote_units)
        return reply_wanted(target.chat, target.message, selection_in(target.message));
    Requester_Message(gui_main_window(), {}, cat_text(Text::quote_too_long_title), cat_text(Text::button_ok), "%s",
                      cat_text(Text::quote_too_long));
}

void edit(const ActionTarget& target) {
    edit_wanted(target.chat, gui_copy_message_for_edit(target.chat, target.message));
}

// Deleting for everyone is offered as possible only for the user's own outgoing messages. The
// count of 1 is for the wording of the question.
void remove_message(const ActionTarget& target) {
    const auto choice = gui_confirm_delete_messages(gui_main_window(), gui_chat_row(target.chat),
                                                    Revocable{target.message.is_outgoing()}, 1);
    // Without a choice nothing is sent. The message is marked only after send() succeeds, as
    // otherwise it would show a change on its way that never left.
    if (choice
        && session.send(DeleteMessage{
            .chat = target.chat, .message = target.message.id, .for_everyone = choice == DeleteFor::everyone}))
        message_change_waits(target.chat, target.message.id, true);
}

// The selected part goes before the whole text.
void copy_text(const ActionTarget& target) {
    const std::string selected = selected_text(target.message);
    gui_copy_message_text(selected.empty() ? target.message.text : selected);
}

// Shared by the actions for code and for links: the view itself holds the text that it offers to
// copy.
void copy_offered_text() {
    gui_copy_message_text(action_parts().chat_view->get(MUIA_ChatView_LinkCopy));
}

/// Choosing one's own reaction again takes it back.
void react(const ActionTarget& target) {
    const std::vector<ReactionEntry>& reactions = target.message.reactions;
    // The argument is the index of the pressed chip. With three reactions, 0 to 2 pick a chip,
    // while -1 or 3 picks the default reaction; the check must come before the list is indexed.
    const bool is_chip = target.argument >= 0 && target.argument < std::ssize(reactions);
    const CVText emoji = is_chip ? reactions[target.argument].emoji.str() : txt_from_utf8(default_reaction);
    const auto is_mine = [&](const ReactionEntry& reaction) { return reaction.chosen && reaction.emoji == emoji; };
    // An empty emoji in the record means taking the reaction back, so a reaction that is itself
    // empty must not get that far. If the user has chosen the same emoji already, the empty one is
    // sent.
    if (!emoji.empty()
        && session.send(SendReaction{.chat = target.chat,
                                     .message = target.message.id,
                                     .emoji = std::ranges::any_of(reactions, is_mine) ? std::string() : emoji}))
        message_change_waits(target.chat, target.message.id, true);
}

void go_to_next_mention() {
    if (gui_current_chat() != no_dialog)
        session.send(FindUnreadMention{.chat = gui_current_chat()});
}

void open_comments(const ActionTarget& target) {
    session.send(ShowDiscussion{.chat = target.chat, .post = target.message.id});
}

// The argument holds the button's number. Buttons that have nothing to do with a discussion are
// passed on to the share actions.
void press_post_button(const ActionTarget& target) {
    const auto button = static_cast<PostButton>(target.argument);
    if (button == PostButton::comments)
        open_comments(target);
    else if (button == PostButton::view_in_chat || button == PostButton::go_to_original)
        session.send(ShowDiscussion{.chat = target.chat,
                                    .post = target.message.id,
                                    .mode = button == PostButton::view_in_chat ? DiscussionMode::original_thread
                                                                               : DiscussionMode::original_group});
    else
        press_share_button(target, button);
}

} // namespace

// Does nothing for a message that is not in the list, or whose mark is already as wanted, which
// spares a new layout. In a chat that is not open the mark is still set, but there is no view to
// lay out.
void message_change_waits(DialogIndex chat, int32_t message_id, bool waits) {
    const std::optional<FoundMessage> found = gui_msglist_find(chat, message_id);
    if (!found || found->record()->change_waits == waits)
        return;
    CVChatMsg& message = *found->record();
    message.change_waits = waits;
    if (chat == gui_current_chat())
        action_parts().chat_view->call(MUIM_ChatView_RelayoutMessage, &message);
}

void register_everyday_actions() {
    // The condition is registered with the handler, and reply() checks it once more when it runs.
    on_message_action(ChatViewAction::reply, reply, input_is_shown);
    on_message_action(ChatViewAction::edit, edit);
    on_message_action(ChatViewAction::remove, remove_message);
    on_message_action(ChatViewAction::copy_text, copy_text);
    on_message_action(ChatViewAction::react, react);
    on_message_action(ChatViewAction::view_replies, open_comments);
    on_message_action(ChatViewAction::post_button, press_post_button);
    on_message_action(ChatViewAction::retry_send,
                      [](const ActionTarget& target) { gui_outbox_retry(target.chat, target.message.id); });
    on_message_action(ChatViewAction::discard_unsent,
                      [](const ActionTarget& target) { gui_outbox_discard(target.chat, target.message.id); });

    // These work on the view as a whole, so their handlers take no target message.
    on_view_action(ChatViewAction::copy_code, copy_offered_text);
    on_view_action(ChatViewAction::copy_link, copy_offered_text);
    on_view_action(ChatViewAction::next_mention, go_to_next_mention);
    on_view_action(ChatViewAction::jump_to_newest, [] { gui_history_reload(gui_current_chat()); });
    on_view_action(ChatViewAction::notice_button, gui_chatview_notice_action);
}
