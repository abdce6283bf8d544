// The field above the chat list. It filters the list at once; the service adds other chats and messages. A result
// that the user picks is opened as a chat that is not in the list is (open_chat/opening.cpp). While the service is
// asked, the section of found messages says so, and a search that failed says why in place of "No messages found";
// the chats that the filter found here stay shown either way.

#include "core/service_results.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/kit/refusals.h"
#include "gui/session/chats/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/widgets/editor/text_edit.h"
#include "texts/chats.h"

namespace {

struct {
    bool search_pending = false; ///< One at a time: what is typed meanwhile is searched for afterwards.
    /// Why the service did not find chats by name for the text searched, if it did not; told beside the messages'
    /// count, as nothing else shows that they are missing.
    std::string chats_failure;
} state;

ChatList& list() {
    return *main_window().chat_list;
}

TextEdit& field() {
    return *main_window().chat_search_field;
}

/// As the search in a chat says it: "Search failed: ..." with the service's reason, or that no answer came (also
/// without a connection).
std::string failure_text(const WorkerMsg& event) {
    const ChatRowList* found = event.data.get<ChatRowList>();
    return gui_refusal_text(event.rc, found ? std::string_view(found->error) : std::string_view(),
                            cat_text(Text::search_refused), cat_text(Text::search_unanswered));
}

void search(ResultPage page) {
    const std::string_view text = gui_chatlist_search_text();
    if (text.empty())
        return;
    if (!state.search_pending) {
        state.search_pending = gui_send_cmd1(WCMD_SEARCH, page == ResultPage::further, text);
        if (state.search_pending && page == ResultPage::first)
            state.chats_failure.clear();
    }
    // A text typed while another search waits is searched for as soon as that one is answered.
    if (state.search_pending)
        list().call(MUIM_ChatList_SetSearchNote, cat_text(Text::locwin_searching));
}

void search_further() {
    list().set_quietly(MUIA_ChatList_NeedMoreResults, false);
    search(ResultPage::further);
}

void show_found_chats(WorkerMsg& event) {
    if (event.text != gui_chatlist_search_text())
        return;
    if (event.rc != API_OK)
        state.chats_failure = failure_text(event);
    else if (const ChatRowList* found = event.data.get<ChatRowList>())
        list().call(MUIM_ChatList_SetSearchResults, found->rows);
}

void show_found_messages(WorkerMsg& event) {
    state.search_pending = false;
    if (event.text != gui_chatlist_search_text())
        return search(ResultPage::first);
    // A failed page is empty, and leaves the hits of the pages before it.
    if (const ChatRowList* found = event.data.get<ChatRowList>())
        list().call(MUIM_ChatList_AddSearchResults, found, event.a != 0 ? ResultPage::further : ResultPage::first);
    list().call(MUIM_ChatList_SetSearchNote, event.rc != API_OK ? failure_text(event) : state.chats_failure);
}

/// Return opens the first chat that the filter shows, as a click on it would.
void open_first_shown() {
    if (gui_chatlist_search_text().empty())
        return;
    if (const ChatListRow* row = list().call(MUIM_ChatList_GetShownRow, 0))
        list().set(MUIA_ChatList_ActiveChat, row->id);
}

bool empty_field() {
    if (gui_chatlist_search_text().empty())
        return false;
    field().set(MUIA_String_Contents, "");
    return true;
}

bool leave_field() {
    const MainWindow& window = main_window();
    if (window.win_main->active_object() != &field() || !empty_field())
        return false;
    window.win_main->set(MUIA_Window_ActiveObject, gui_current_chat() != no_dialog ? window.message_field : nullptr);
    return true;
}

void listen_to_search() {
    list().set(MUIA_ChatList_SearchField, &field());
    field().forward(MUIA_String_Contents, list(), MUIA_ChatList_Filter);
    field().on(MUIA_String_Contents, raises(RID_CHATLIST_SEARCH_CHANGED));
    field().on(MUIA_String_Acknowledge, open_first_shown);
    list().on(MUIA_ChatList_NeedMoreResults, true, raises(RID_CHATLIST_SEARCH_MORE));
}

} // namespace

void register_list_search(Registry& app) {
    app.owns(state);
    app.on_build(Rank::main_window_parts, listen_to_search);
    app.on_id(RID_CHATLIST_SEARCH_CHANGED, [] { search(ResultPage::first); });
    app.on_id(RID_CHATLIST_SEARCH_MORE, search_further);
    app.on_event(WEVT_SEARCH_PEERS, show_found_chats);
    app.on_event(WEVT_SEARCH_MESSAGES, show_found_messages);
    app.on_escape(Rank::escape_focused_search, leave_field);
    app.on_escape(Rank::escape_list_search, empty_field);
}

std::string_view gui_chatlist_search_text() {
    return field().get(MUIA_String_Contents);
}
