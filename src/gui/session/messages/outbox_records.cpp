// The outbox's messages. Each stands at the end of its chat, with a clock while it waits and marked when the service
// refused it, until the service's own message takes its place. Their ids are below 0.

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/parts.h"
#include "gui/session/shell/main_window_access.h"

#include <map>

namespace {

struct OutboxRecords {
    /// The newest copy of each, by chat and then oldest first.
    std::map<DialogIndex, std::map<int32_t, CVChatMsg, std::greater<>>> waiting;
    /// Taken out of a list, and kept until the view has let go of them: until the next event.
    std::vector<MessageRecord> retired;
};

OutboxRecords state;

/// A row shows the newest of its chat's waiting messages, with its clock or its failed mark.
void show_waiting_on(ChatListRow& row) {
    const auto waiting = state.waiting.find(row.id);
    const CVChatMsg* newest =
        waiting == state.waiting.end() || waiting->second.empty() ? nullptr : &waiting->second.rbegin()->second;
    row.waiting_state = newest ? newest->send_state : SendState::sent;
    row.waiting_date = newest ? newest->date : 0;
    row.waiting_preview = !newest                ? std::string_view()
                          : newest->text.empty() ? newest->media_text.view()
                                                 : std::string_view(newest->text);
}

bool can_hold(const ChatMsgList& list) {
    return list.history_loaded && !list.history_pending && !list.detached;
}

/// Moves the outbox's records behind the service's, and adds those that a reload has dropped.
void place_at_end(DialogIndex chat, bool) {
    ChatMsgList* list = gui_msglist_get(chat);
    if (!list)
        return;
    std::map<int32_t, MessageRecord> ours;
    for (MessageRecord& record : list->records) {
        if (record->id < 0)
            ours.emplace(record->id, std::move(record));
    }
    std::erase(list->records, nullptr);

    const auto waiting = state.waiting.find(chat);
    if (waiting != state.waiting.end() && can_hold(*list)) {
        for (const auto& [id, message] : waiting->second) {
            const auto kept = ours.find(id);
            list->records.push_back(kept != ours.end() ? std::move(kept->second)
                                                       : std::make_unique<CVChatMsg>(message));
            if (kept != ours.end())
                ours.erase(kept);
        }
    }
    for (auto& [id, record] : ours)
        state.retired.push_back(std::move(record));
}

void mark_row(DialogIndex chat) {
    if (ChatListRow* row = gui_chat_row(chat)) {
        show_waiting_on(*row);
        gui_row_changed(*row);
    }
}

void take_outbox_message(WorkerMsg& event) {
    const DialogIndex chat = event.a;
    state.retired.clear();
    const MessageRecord message = event.data.take<CVChatMsg>();
    if (!message || message->id >= 0)
        return;
    state.waiting[chat].insert_or_assign(message->id, *message);
    mark_row(chat);
    ChatMsgList* list = gui_msglist_get(chat);
    if (!list)
        return;

    if (CVChatMsg* shown = gui_msglist_lookup(chat, message->id)) {
        *shown = *message;
        return gui_chatview_refresh(chat, ListChange::refreshed);
    }
    if (!can_hold(*list))
        return;
    if (MessageRecord dropped = gui_msglist_append(*list, std::make_unique<CVChatMsg>(*message)))
        state.retired.push_back(std::move(dropped));
    if (!gui_is_current_chat(chat))
        return;
    ChatView& view = *main_window().chat_view;
    view.call(MUIM_ChatView_AddMessage, list->records.back().get());
    view.call(MUIM_ChatView_ScrollToEnd);
}

void take_outbox_sent(WorkerMsg& event) {
    const DialogIndex chat = event.a;
    state.retired.clear();
    if (const auto waiting = state.waiting.find(chat); waiting != state.waiting.end())
        waiting->second.erase(event.b);
    mark_row(chat);
    const auto stored = gui_msglist_find(chat, event.b);
    if (!stored)
        return;
    state.retired.push_back(std::move(stored->record()));
    std::erase(stored->list->records, nullptr);
    gui_chatview_refresh(chat, ListChange::refreshed);
}

} // namespace

void register_outbox_records(Registry& app) {
    app.owns(state);
    app.on_event(WEVT_OUTBOX_MESSAGE, take_outbox_message);
    app.on_event(WEVT_OUTBOX_SENT, take_outbox_sent);
    app.on(messages_to_be_shown, place_at_end);
    app.on(row_arriving, show_waiting_on);
}

void gui_outbox_retry(DialogIndex chat, int32_t message_id) {
    gui_send_cmd(WCMD_OUTBOX_RETRY, chat, message_id);
}

void gui_outbox_discard(DialogIndex chat, int32_t message_id) {
    gui_send_cmd(WCMD_OUTBOX_DELETE, chat, message_id);
}
