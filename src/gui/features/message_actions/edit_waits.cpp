// An edit shows at once: the new text with the clock of a waiting message until the service has it, and the text that
// the service had once more when the edit is refused, never sent, or let go without an answer. One that waits while its
// chat is not shown, such as one kept from an earlier run, shows so once the chat's history is.

#include "gui/app/registry.h"
#include "gui/features/message_actions/parts.h"
#include "gui/kit/composed_texts.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "worker/protocol/records/sending.h"

#include <map>
#include <utility>

namespace {

/// A message's text as the service had it before the edit that waits.
struct Before {
    std::string text;
    std::vector<ChatMsgEntity> entities;
};

using MessageKey = std::pair<DialogIndex, int32_t>;

struct {
    std::map<MessageKey, Before> before;
    /// The new text of each edit that waits, for the records that a history brings with the service's text.
    std::map<MessageKey, Before> waiting;
} state;

/// Shows the waiting text in place of what the service had; returns whether the message looks otherwise now.
bool show_waiting(const MessageKey& key, CVChatMsg& message, Before shown) {
    // A second edit while one waits: what the service had is still the text from before the first.
    if (!message.edit_waits)
        state.before.insert_or_assign(key, Before{message.text, message.entities});
    message.text = std::move(shown.text);
    message.entities = std::move(shown.entities);
    message.edit_waits = true;
    return true;
}

void show_again(const FoundMessage& found) {
    const CVChatMsg& message = *found.record();
    if (ChatListRow* row = gui_chat_row(found.chat); row && row->top_message_id == message.id) {
        gui_preview_from_message(*row, message);
        gui_row_changed(*row);
    }
    if (found.chat == gui_current_chat())
        action_parts().chat_view->call(MUIM_ChatView_RelayoutMessage, found.record().get());
}

/// Returns whether the message looks otherwise now.
bool take_stage(EditShown& edit, CVChatMsg& message) {
    const auto key = std::pair(edit.chat, edit.message);
    switch (edit.stage) {
    case EditStage::waits:
        return edit.shown && show_waiting(key, message, state.waiting.at(key));
    case EditStage::made:
        // The service's own record follows, with its mark; till then the new text stays, without the clock.
        state.before.erase(key);
        return std::exchange(message.edit_waits, false);
    case EditStage::not_made:
        break;
    }
    const auto before = state.before.find(key);
    // A record that the service has sent since says what it holds.
    if (before == state.before.end() || !message.edit_waits) {
        if (before != state.before.end())
            state.before.erase(before);
        return std::exchange(message.edit_waits, false);
    }
    message.text = std::move(before->second.text);
    message.entities = std::move(before->second.entities);
    message.edit_waits = false;
    state.before.erase(before);
    return true;
}

void take_edit(EditShown& edit) {
    const MessageKey key(edit.chat, edit.message);
    if (edit.stage != EditStage::waits)
        state.waiting.erase(key);
    else if (edit.shown)
        state.waiting.insert_or_assign(key, Before{edit.shown->text, edit.shown->entities});
    const std::optional<FoundMessage> found = gui_msglist_find(edit.chat, edit.message);
    if (!found) {
        state.before.erase(key);
        return;
    }
    if (take_stage(edit, *found->record()))
        show_again(*found);
}

/// A history that is about to show brings the service's records, which know nothing of the edits that wait.
void show_waiting_in(DialogIndex chat, bool) {
    for (const auto& [key, shown] : state.waiting) {
        CVChatMsg* message = key.first == chat ? gui_msglist_lookup(chat, key.second) : nullptr;
        if (message && !message->edit_waits)
            show_waiting(key, *message, shown);
    }
}

} // namespace

void register_edit_waits(Registry& app) {
    app.owns(state);
    app.on<EditShown>(take_edit);
    app.on(messages_to_be_shown, show_waiting_in);
}
