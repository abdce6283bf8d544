/*
 * Asks before a message is pinned or unpinned, then sends the answer as a PinMessage. The
 * message's pinned flag decides which question comes up; for pinning, the chat's row decides the
 * button texts and what the second button sends.
 */
#include "core/text_encoding.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/features/message_actions/parts.h"
#include "gui/kit/confirmations.h"
#include "gui/session/chats/chats.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/message_actions.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/records/pinned.h"

#include <algorithm>

namespace {

struct PinChoices {
    std::string buttons;
    Flags<PinChange> second_way; ///< What the second button sends, unless it is "Cancel".
};

// A null chat, like one that is neither a user's nor a group, gets the plain buttons and an empty
// second_way.
PinChoices choices_for(const ChatListRow* chat) {
    if (chat && chat->is_user() && !chat->has(RowFlag::saved_messages)) {
        std::string name = txt_to_plain(chat->title);
        // The name becomes part of a button string, in which MUI reads these characters as markup:
        // a title "A|B" would add a button, so it goes in as "A B".
        std::ranges::replace_if(
            name, [](char c) { return c == '|' || c == '_' || c == '*'; }, ' ');
        return {cat_format(Text::pin_buttons_private, name), PinChange::only_for_me};
    }
    if (chat && chat->is_group())
        return {std::string(cat_text(Text::pin_buttons_group)), PinChange::silently};
    return {std::string(cat_text(Text::pin_buttons))};
}

void toggle_pin(const ActionTarget& target) {
    mui::Window* window = gui_main_window();
    if (target.message.flags.has(MessageFlag::pinned)) {
        if (gui_confirm_unpin(window))
            session.send(PinMessage{.chat = target.chat, .message = target.message.id, .change = PinChange::unpin});
        // Confirmed or not, a pinned message ends here and never reaches the question about
        // pinning.
        return;
    }
    const PinChoices choices = choices_for(gui_chat_row(target.chat));
    const int answer = Requester_Message(window, {}, cat_text(Text::pin_message_title), choices.buttons, "%s",
                                         cat_text(Text::pin_message_question));
    // Answer 0 sends nothing, 1 pins with no flags set, and a higher one adds second_way.
    if (answer > 0)
        session.send(PinMessage{.chat = target.chat,
                                .message = target.message.id,
                                .change = answer == 1 ? Flags<PinChange>{} : choices.second_way});
}

} // namespace

void register_pin_actions() {
    on_message_action(ChatViewAction::toggle_pin, toggle_pin);
    on_view_action(ChatViewAction::pinned_bar, raises(RID_PINNED_JUMP));
    on_view_action(ChatViewAction::pinned_icon, raises(RID_PINNED_BUTTON));
}
