// An edit shows at once: the new text with the clock of a waiting message until the service has it, and the text that
// the service had once more when the edit is refused, never sent, or let go without an answer.

#include "gui/app/registry.h"
#include "gui/features/message_actions/parts.h"
#include "gui/kit/composed_texts.h"
#include "gui/session/messages/message_lists.h"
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

struct {
    std::map<std::pair<DialogIndex, int32_t>, Before> before;
} state;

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
        if (!edit.shown)
            return false;
        // A second edit while one waits: what the service had is still the text from before the first.
        if (!message.edit_waits)
            state.before.insert_or_assign(key, Before{message.text, message.entities});
        message.text = std::move(edit.shown->text);
        message.entities = std::move(edit.shown->entities);
        message.edit_waits = true;
        return true;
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
    const std::optional<FoundMessage> found = gui_msglist_find(edit.chat, edit.message);
    if (!found) {
        state.before.erase(std::pair(edit.chat, edit.message));
        return;
    }
    if (take_stage(edit, *found->record()))
        show_again(*found);
}

} // namespace

void register_edit_waits(Registry& app) {
    app.owns(state);
    app.on<EditShown>(take_edit);
}
