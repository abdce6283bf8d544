/*
 * Asks the user before something is unpinned, left or deleted, and turns the number of the pressed
 * button into a bool or a scope of deletion. All questions pass through `ask`, which returns the
 * requester's answer. An empty scope means that the user declined, and the caller must then delete
 * nothing.
 */
#include "gui/kit/confirmations.h"

#include "core/text_encoding.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/kit.h"
#include "texts/program.h"
#include "worker/protocol/chat_row.h"

#include <algorithm>

namespace {

constexpr int first_button = 1;
constexpr int second_button = 2;

// The question is an argument of "%s", so a percent sign in a chat's title is not read as a
// format.
int ask(mui::Window* over, TextId title, std::string_view buttons, std::string_view question) {
    return Requester_Message(over, {}, cat_text(title), buttons, "%s", question);
}

std::string question_about(const ChatListRow& chat, TextId question) {
    return cat_format(question, txt_to_plain(chat.title));
}

std::optional<DeleteFor> if_confirmed(bool confirmed, DeleteFor scope) {
    return confirmed ? std::optional(scope) : std::nullopt;
}

/// For buttons that offer everybody first and the user alone second.
std::optional<DeleteFor> chosen_scope(int answer) {
    // An answer other than the first two buttons, such as 0 for the last one, gives no scope.
    return answer == first_button ? DeleteFor::everyone : if_confirmed(answer == second_button, DeleteFor::me);
}

/// A name must not add buttons or shortcuts of its own.
std::string buttons_for_both_sides(const ChatListRow* chat) {
    // Without a chat the name is empty and the buttons are still made.
    std::string name = chat ? txt_to_plain(chat->title) : "";
    std::ranges::replace_if(
        name, [](char c) { return c == '*' || c == '_' || c == '|'; }, ' ');
    return cat_format(Text::delete_for_both_buttons, name);
}

} // namespace

bool gui_confirm_unpin(mui::Window* over) {
    return ask(over, Text::unpin_message_title, cat_text(Text::unpin_buttons), cat_text(Text::unpin_message_question))
           == first_button;
}

bool gui_confirm_named(mui::Window* over, const ChatListRow& chat, TextId title, TextId question, TextId buttons) {
    return ask(over, title, cat_text(buttons), question_about(chat, question)) == first_button;
}

// Only the last case, a chat that is neither a group, a channel nor a bot, offers deletion for
// both sides. The others ask a plain yes or no, and a yes gives `DeleteFor::me`.
std::optional<DeleteFor> gui_confirm_delete_chat(mui::Window* over, const ChatListRow& chat) {
    const auto confirm = [&](TextId title, TextId question, TextId buttons) {
        return if_confirmed(gui_confirm_named(over, chat, title, question, buttons), DeleteFor::me);
    };
    if (chat.kind == PeerKind::chat)
        return confirm(Text::delete_and_leave, Text::delete_and_leave_question, Text::leave_buttons);
    if (chat.kind == PeerKind::channel && chat.has(RowFlag::broadcast))
        return confirm(Text::leave_channel, Text::leave_channel_question, Text::leave_buttons);
    // Broadcast channels were dealt with above, so what is left of this kind is a group.
    if (chat.kind == PeerKind::channel)
        return confirm(Text::leave_group, Text::leave_group_question, Text::leave_buttons);
    if (chat.has(RowFlag::bot)) {
        return confirm(Text::chat_menu_delete, Text::delete_chat_question,
                       chat.is_user() ? Text::delete_buttons : Text::leave_buttons);
    }
    return chosen_scope(ask(over, Text::chat_menu_delete, buttons_for_both_sides(&chat),
                            question_about(chat, Text::delete_chat_question)));
}

std::optional<DeleteFor> gui_confirm_delete_messages(mui::Window* over, const ChatListRow* chat, Revocable revocable,
                                                     int32_t count) {
    const bool in_channel = chat && chat->kind == PeerKind::channel;
    const TextId about_one = in_channel ? Text::delete_message_for_all_question : Text::delete_message_question;
    const TextId about_many = in_channel ? Text::delete_messages_for_all_question : Text::delete_messages_question;
    // The plural text is used from two messages up; a count of 0 or 1 gives the singular.
    const std::string question = cat_format(count > 1 ? about_many : about_one, count);
    const auto offer = [&](std::string_view buttons) {
        return ask(over, Text::delete_message_title, buttons, question);
    };

    // There is no choice of scope here: one button deletes, and the result is `everyone`.
    if (in_channel || (chat && chat->has(RowFlag::saved_messages)))
        return if_confirmed(offer(cat_text(Text::delete_buttons)) == first_button, DeleteFor::everyone);
    // A missing chat must be caught here, since the tests below use the pointer unchecked. It gets
    // the buttons of a private chat, without a name.
    if (!chat || chat->is_user())
        return chosen_scope(offer(buttons_for_both_sides(chat)));
    // In a group, deletion for everybody is offered if the messages can be revoked or the account
    // may delete those of others. Failing both, only the user's own copy can go.
    if (revocable == Revocable::yes || chat->has(RowFlag::can_delete_others))
        return chosen_scope(offer(cat_text(Text::delete_for_everyone_buttons)));
    return if_confirmed(offer(cat_text(Text::delete_buttons)) == first_button, DeleteFor::me);
}

void gui_notice(mui::Window* over, std::string_view text) {
    // The answer is dropped, as there is nothing to choose.
    ask(over, Text::program_name, cat_text(Text::ok_button), text);
}

void gui_msg_topics_unavailable(mui::Window* over) {
    gui_notice(over, cat_text(Text::topics_unavailable));
}
