/*
 * Moves the main window from one chat to the next. A picked row raises RID_CHAT_SELECTED;
 * open_selected_chat decides whether a forum stops at its topics, and open_chat then leaves the
 * old chat, marks the new one and asks for its messages. Later changes to the open chat's row, its
 * history or the connection describe it to the view anew. The shared state holds the recent chats
 * and a flag that a single selection uses up. Registering this part also registers links, notices,
 * selection and the other ways to a chat.
 */
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/current_chat.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/parts.h"
#include "gui/session/open_chat/view_actions.h"
#include "gui/session/shell/main_window_access.h"
#include "texts/chats.h"

namespace {

constexpr size_t most_recent_chats = 32;
/// 2013-08-01, before which the service has no messages.
constexpr UnixTime first_possible_date = 1'375'315'200;

struct {
    std::vector<DialogIndex> recent_chats;
    bool open_directly = false; ///< For the next selection.
} state;

// Erasing first keeps each chat in the list once and moves a known one to the front. The list
// grows by at most one here, so dropping one from the end keeps it at 32.
void gui_recent_chats_touch(DialogIndex chat) {
    std::erase(state.recent_chats, chat);
    state.recent_chats.insert(state.recent_chats.begin(), chat);
    if (state.recent_chats.size() > most_recent_chats)
        state.recent_chats.pop_back();
}

void gui_show_no_chat_hint() {
    show_object(main_window().compose_pages, false);
    main_window().chat_view->set(MUIA_ChatView_EmptyText, format_text("\x02%s", cat_text(Text::select_a_chat)));
}

// The row is marked before the rest, since gui_current_row then gives the new chat's row to
// describe_chat_to_view. Also used with no_dialog to show that nothing is open.
void set_current_chat(DialogIndex chat) {
    gui_mark_current_chat(chat);
    // The view counts slots from 1: chat 0 is slot 1.
    main_window().chat_view->set(MUIA_ChatView_AttachSlot, chat + 1);
    gui_profile_row_update(*main_window().chat_header, chat);
    gui_chatview_clear();
    gui_chatview_counters_update();
    describe_chat_to_view(gui_current_row());
}

void leave_chat_for(DialogIndex next) {
    const DialogIndex left = gui_current_chat();
    // Runs while the old chat is still the current one, so a draft can be stored under it.
    chat_leaving(left, next);
    main_window().chat_header->set(MUIA_ChatList_ActionText, "");
    // One command covers each case: going from one active list to another names just the next, and
    // no_dialog is sent only when an active list is left for one that is not.
    if (gui_list_is_active(next))
        gui_send_cmd1(WCMD_SELECT_THREAD, next);
    else if (gui_list_is_active(left))
        gui_send_cmd1(WCMD_SELECT_THREAD, no_dialog);
}

void open_chat(DialogIndex chat) {
    // Picking the open chat again skips the leaving steps, but the rest runs, chat_opened
    // included.
    if (chat != gui_current_chat())
        leave_chat_for(chat);
    set_current_chat(chat);
    show_object(main_window().compose_pages, true);

    // The worker does one thing at a time, so the messages are asked for before all else.
    gui_history_show();
    describe_chat_to_view(gui_current_row()); // whether the history is on its way
    gui_read_chat_if_active(chat);
    if (gui_list_is_active(chat))
        gui_send_cmd1(WCMD_READ_HISTORY, chat);
    chat_opened(chat);
}

void open_selected_chat() {
    const DialogIndex chat = main_window().chat_list->get(MUIA_ChatList_ActiveChat);
    // Used up before anything can return, so that a selection that comes to nothing does not leave
    // the flag for a later one.
    const bool directly = std::exchange(state.open_directly, false);
    if (!gui_msglist_get(chat))
        return;
    chat_selected(chat);
    gui_recent_chats_touch(chat);

    const ChatListRow* row = gui_chat_row(chat);
    // A topic's row is excluded, so that picking a topic opens its messages. A forum goes on to
    // open_chat when its row says it shows messages or when it was selected directly;
    // forum_selected has run in both cases.
    if (forum_selected && row && row->has(RowFlag2::forum) && !row->has(RowFlag2::topic)) {
        forum_selected(chat);
        if (!row->has(RowFlag2::forum_as_messages) && !directly) {
            gui_mark_current_chat(gui_current_chat()); // the list's active row goes back to the open chat
            return;
        }
    }
    open_chat(chat);
}

void show_no_chat() {
    set_current_chat(no_dialog);
    gui_show_no_chat_hint();
    main_window().win_main->set(MUIA_Window_ActiveObject, MUIV_Window_ActiveObject_None);
    chat_closed();
}

void close_chat() {
    // With nothing open there is nothing to leave, and chat_closed is not raised a second time.
    if (gui_current_chat() == no_dialog)
        return;
    leave_chat_for(no_dialog);
    show_no_chat();
}

// Goes to show_no_chat directly, past leave_chat_for, so chat_leaving does not run for a chat that
// is gone. The view is turned away from the chat before its messages are emptied.
void close_removed_chat(DialogIndex chat) {
    if (gui_is_current_chat(chat))
        show_no_chat();
    gui_msglist_empty(chat);
    std::erase(state.recent_chats, chat);
}

void follow_row(DialogIndex chat) {
    if (!gui_is_current_chat(chat))
        return;
    gui_chatview_counters_update();
    describe_chat_to_view(gui_current_row());
}

/// Until its history has come, the view says that it is on its way, or that the connection is awaited.
void follow_history(DialogIndex chat) {
    if (chat != no_dialog && gui_is_current_chat(chat))
        describe_chat_to_view(gui_current_row());
}

/// Esc leads from a thread or from a channel's direct messages to the chat that they belong to.
bool escape_from_chat() {
    if (gui_current_chat() == no_dialog)
        return false;
    // The parent is used only when it is another chat and still has a row; otherwise Esc closes
    // the chat through RID_CLOSE_CHAT.
    const ChatListRow* row = gui_current_row();
    const bool has_parent = row && row->flags.has_any({RowFlag::thread_view, RowFlag::direct_messages});
    if (has_parent && row->parent_dialog != row->id && gui_chat_row(row->parent_dialog))
        gui_select_chat(row->parent_dialog);
    else
        app_return_id(RID_CLOSE_CHAT);
    return true;
}

void build_open_chat() {
    main_window().chat_list->on(MUIA_ChatList_ActiveChat, raises(RID_CHAT_SELECTED));
    gui_show_no_chat_hint();
}

} // namespace

void register_open_chat(Registry& app) {
    app.owns(state);
    app.on_build(Rank::main_window_parts, build_open_chat);
    app.on_id(RID_CHAT_SELECTED, open_selected_chat);
    app.on_id(RID_CLOSE_CHAT, close_chat);
    app.on_escape(Rank::escape_chat, escape_from_chat);
    app.on(chat_removed, close_removed_chat);
    app.on(chat_row_updated, follow_row);
    app.on(messages_to_be_shown, [](DialogIndex chat, bool) { follow_history(chat); });
    app.on(connection_changed, [](bool) { follow_history(gui_current_chat()); });
    register_links(app);
    register_opening(app);
    register_notices(app);
    register_selection(app);
    register_window_requests(app);
    register_view_actions(app);
}

void gui_recent_chats_replace(std::span<const DialogIndex> chats) {
    // A longer list is cut to its first 32: of 40 chats, the last 8 are dropped.
    state.recent_chats.assign(chats.begin(), chats.begin() + std::min(chats.size(), most_recent_chats));
}

std::span<const DialogIndex> gui_recent_chats() {
    return state.recent_chats;
}

void gui_select_chat_directly(DialogIndex chat) {
    // Not set for the chat that is already open, and a flag still waiting from before is cleared
    // then.
    state.open_directly = chat != gui_current_chat();
    gui_select_chat(chat);
}

HistoryDates gui_history_dates() {
    const ChatListRow* row = gui_current_row();
    if (!row)
        return {};
    const ChatMsgList& list = *gui_msglist_get(row->id);
    // The first loaded record is the chat's first message only when the list reaches the beginning
    // and is not detached from the rest. Otherwise the calendar starts at the earliest date the
    // service allows.
    const bool has_first_message = list.at_beginning && !list.detached && !list.records.empty();
    return {.earliest = has_first_message ? list.records.front()->date : first_possible_date, .latest = row->top_date};
}
