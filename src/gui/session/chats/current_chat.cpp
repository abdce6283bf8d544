// Which row is the open chat. The open chat decides, and says so through gui_mark_current_chat; the rest only ask.

#include "gui/session/chats/current_chat.h"

#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/chats/parts.h"
#include "gui/session/shell/main_window_access.h"

namespace {

struct {
    DialogIndex current_chat = no_dialog;
} state;

} // namespace

void register_current_chat(Registry& app) {
    app.owns(state);
}

DialogIndex gui_current_chat() {
    return state.current_chat;
}

ChatListRow* gui_current_row() {
    return gui_chat_row(state.current_chat);
}

// The first test matters while no chat is open: the stored id is then `no_dialog` too, and would
// match.
bool gui_is_current_chat(DialogIndex chat) {
    return chat != no_dialog && chat == state.current_chat;
}

// Leaves the stored id alone: it changes only in gui_mark_current_chat, so until then
// gui_current_chat still answers with the old chat.
void gui_select_chat(DialogIndex chat) {
    if (chat != state.current_chat)
        main_window().chat_list->set(MUIA_ChatList_ActiveChat, chat);
}

// Set quietly, so that marking the row does not come back as a selection.
void gui_mark_current_chat(DialogIndex chat) {
    state.current_chat = chat;
    main_window().chat_list->set_quietly(MUIA_ChatList_ActiveChat, chat);
}

// Without a row the view gets 0, 0 and not muted. Muting is judged at the time of the call.
void gui_chatview_counters_update() {
    const ChatListRow* row = gui_current_row();
    main_window().chat_view->set(MUIA_ChatView_UnreadCount(row ? row->unread_count : 0),
                                 MUIA_ChatView_MentionCount(row ? row->unread_mentions : 0),
                                 MUIA_ChatView_Muted(row && row->is_muted(time_now())));
}
