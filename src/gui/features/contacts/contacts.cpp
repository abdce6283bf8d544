#include "gui/features/contacts/contacts.h"
#include "base/ascii.h"
#include "core/service_results.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/contacts/parts.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/contact_answers.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/timer.h"
#include "texts/kit.h"
#include "texts/people.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/records/contacts.h"

#include <algorithm>

namespace {

constexpr Duration search_delay = 900ms;
/// The worker takes the ids to delete in blocks of this many.
constexpr size_t ids_per_block = 100;
constexpr size_t longest_name = 95;

enum class Button : int32_t { first = 0, second = 1 };

struct {
    mui::Window* window = nullptr;
    InputGroup* search_group = nullptr;
    TextEdit* search_field = nullptr;
    ChatList* list = nullptr;
    PanelButton* buttons = nullptr;

    int32_t token = 0; ///< Of this window's latest WCMD_CONTACTS.
    bool loaded = false;
    std::string load_failure;   ///< Why the contacts did not come, said where the list would be; empty when they did.
    std::string search_failure; ///< The same of the service's search for the text in the field.
    bool by_letter = false;
    std::string search_text;
    int32_t search_token = 0;
    bool search_pending = false;
    bool search_again = false; ///< The text was to be searched while a search was out.
    mui::Timer search_timer;
    ChatList* info_list = nullptr; ///< The info panel's, whose profile row follows a contact's change.
    int32_t deletions_out = 0;     ///< Blocks of contacts to delete whose answer has not come; the window waits.
} state;

/// The window waits while a deletion that it asked for has no answer, so that nothing looks deleted before it is.
void count_deletion(int32_t change) {
    const bool was_waiting = state.deletions_out > 0;
    state.deletions_out = std::max(0, state.deletions_out + change);
    if (was_waiting != (state.deletions_out > 0))
        gui_show_pending(state.window, cat_text(Text::contacts_title), !was_waiting);
}

int32_t selected_count() {
    return state.list->get(MUIA_ChatList_SelectionChanged);
}

std::string_view search_text() {
    return state.search_field->get(MUIA_String_Contents);
}

void gui_filter_contacts() {
    if (!state.list)
        return; // not opened yet
    TextId empty = Text::picker_no_contacts;
    const bool searching = state.search_pending || state.search_timer.is_running();
    if (search_text().empty()) {
        empty = state.loaded ? Text::picker_no_contacts : Text::list_loading;
        if (state.loaded && !state.load_failure.empty())
            return state.list->set(MUIA_ChatList_EmptyText, state.load_failure);
    } else {
        empty = searching ? Text::list_loading : Text::no_users_found;
        if (!searching && !state.search_failure.empty())
            return state.list->set(MUIA_ChatList_EmptyText, state.search_failure);
    }
    state.list->set(MUIA_ChatList_EmptyText, cat_text(empty));
}

void gui_contacts_selection_update() {
    const int32_t count = selected_count();
    const bool selecting = count > 0;
    state.buttons->set(MUIA_PanelButton_Labels,
                       PanelLabels{cat_text(selecting ? Text::selection_cancel : Text::contact_add_contact),
                                   cat_text(selecting ? Text::delete_entry : Text::button_close)});
    const std::string title = !selecting   ? std::string(cat_text(Text::contacts_title))
                              : count == 1 ? cat_format(Text::n_contact_selected, count)
                                           : cat_format(Text::n_contacts_selected, count);
    // The choice that a deletion clears does not hide that the deletion waits.
    state.window->set(MUIA_Window_Title,
                      state.deletions_out > 0 ? cat_format(Text::waiting_for_telegram, title) : title);
}

/// One search at a time: a text that is to be searched meanwhile waits for the answer.
void gui_contacts_search_send() {
    state.search_timer.stop();
    const std::string text(trim(search_text()));
    if (text.empty())
        return;
    if (state.search_pending) {
        state.search_again = true;
        return;
    }
    state.search_pending = session.send(PeopleWanted{.query = text});
    gui_filter_contacts();
}

void search_changed() {
    const std::string text(search_text());
    if (text == state.search_text)
        return;
    state.search_text = text;
    state.search_failure.clear();
    state.list->set(MUIA_ChatList_Filter, text);
    state.list->call(MUIM_ChatList_SetSearchResults, std::span<const ChatListRow>{});
    if (text.empty())
        state.search_timer.stop();
    else
        state.search_timer.start_once(search_delay, [] { app_return_id(RID_CONTACTS_SEARCH_TICK); });
    gui_filter_contacts();
}

void take_search_results(PeopleFound& answer) {
    if (answer.tag != 0) {
        picker_people_found(answer);
        return;
    }
    state.search_pending = false;
    if (!is_open(state.window))
        return;
    const std::string_view text = trim(search_text());
    if (!text.empty() && text == answer.query) {
        const PeerSearchList* found = answer.found.get();
        if (answer.rc == 0 && found && !found->rows.empty())
            state.list->call(MUIM_ChatList_SetSearchResults, std::span<const ChatListRow>(found->rows));
        // A search that failed is not one that found nobody.
        if (answer.rc != 0)
            state.search_failure =
                cat_text(answer.rc == API_ERR_TRANSPORT ? Text::people_search_unanswered : Text::people_search_refused);
        state.search_again = false;
    } else if (std::exchange(state.search_again, false)) {
        // The user typed on meanwhile, and the pause has passed: the answer is for an older text.
        gui_contacts_search_send();
    }
    gui_filter_contacts();
}

void toggle_order() {
    state.by_letter = !state.by_letter;
    state.list->set(MUIA_ChatList_LetterIndex, state.by_letter);
    state.search_group->set(MUIA_InputGroup_RightIcon, state.by_letter ? Icon::sort_by_presence : Icon::sort_by_name);
}

std::vector<ChatListRow*> chosen_contacts() {
    std::vector<ChatListRow*> chosen;
    for (int32_t index = 0; ChatListRow* row = state.list->call(MUIM_ChatList_GetByIndex, index); ++index) {
        if (row->has(RowFlag::chosen))
            chosen.push_back(row);
    }
    return chosen;
}

void clear_selection() {
    state.list->set(MUIA_ChatList_SelectionChanged, 0);
    gui_contacts_selection_update();
}

void delete_chosen() {
    const std::vector<ChatListRow*> chosen = chosen_contacts();
    if (chosen.empty() || !gui_has_worker())
        return;
    const std::string question =
        chosen.size() == 1
            ? cat_format(Text::ask_delete_one_contact, txt_to_plain(chosen.front()->title.view(), longest_name))
            : cat_format(Text::ask_delete_contacts, static_cast<int32_t>(chosen.size()));
    if (Requester_Message(state.window, {}, cat_text(Text::contacts_title), cat_text(Text::buttons_delete_cancel), "%s",
                          question)
        != 1)
        return;
    DeleteContacts block;
    int32_t sent = 0;
    for (const ChatListRow* row : chosen) {
        block.chats.push_back(row->id);
        if (block.chats.size() == ids_per_block)
            sent += session.send(std::exchange(block, {})) ? 1 : 0;
    }
    if (!block.chats.empty())
        sent += session.send(block) ? 1 : 0;
    clear_selection();
    count_deletion(sent);
}

void press_button() {
    const auto button = static_cast<Button>(state.buttons->get(MUIA_PanelButton_Value));
    if (selected_count() > 0) {
        if (button == Button::second)
            delete_chosen();
        else
            clear_selection();
        return;
    }
    if (button == Button::first)
        gui_new_contact_open();
    else
        close_dialog(state.window);
}

void close_window() {
    state.search_timer.stop();
    close_dialog(state.window);
}

void open_chosen_chat() {
    const int32_t chat = state.list->get(MUIA_ChatList_ActiveChat);
    if (chat == no_active_chat)
        return;
    close_window();
    gui_chatlist_select_chat(chat);
}

/// Return in the search opens the one contact that it leaves, as a click on it would; with more or none it does
/// nothing.
void open_only_match() {
    const ChatListRow* only = state.list->call(MUIM_ChatList_GetShownRow, 0);
    if (only && !state.list->call(MUIM_ChatList_GetShownRow, 1))
        state.list->set(MUIA_ChatList_ActiveChat, only->id);
}

void take_row(ContactRow& contact) {
    if (contact.tag != state.token || !is_open(state.window)) {
        contact_row_arrived(contact);
        return;
    }
    if (contact.row)
        state.list->call(MUIM_ChatList_AddChats, std::move(contact.row));
}

void take_end(const ContactsEnd& end) {
    if (end.tag != state.token) {
        contacts_done_arrived(end);
        return;
    }
    state.loaded = true;
    // Contacts that did not come are not an empty list: the window says why, and the next opening asks again.
    if (end.rc != 0)
        state.load_failure =
            cat_text(end.rc == API_ERR_TRANSPORT ? Text::contacts_load_unanswered : Text::contacts_load_refused);
    gui_filter_contacts();
}

/// A refusal is told, and the contacts stay.
void take_deleted(const ContactsDeleted& deleted) {
    count_deletion(-1);
    if (deleted.rc != 0)
        return gui_tell_refusal(is_open(state.window) ? state.window : nullptr, cat_text(Text::contacts_title),
                                deleted.rc, deleted.error, cat_text(Text::contacts_not_deleted),
                                cat_text(Text::contacts_delete_unanswered));
    for (const DialogIndex chat : deleted.chats) {
        if (state.list)
            state.list->call(MUIM_ChatList_RemoveRow, chat);
        if (ChatListRow* row = gui_chat_row(chat)) {
            row->flags.set(RowFlag::contact, false);
            chat_row_updated(chat);
        }
        ChatList& info = *state.info_list;
        if (ChatListRow* profile = info.call(MUIM_ChatList_GetProfile); profile && profile->id == chat) {
            profile->flags.set(RowFlag::contact, false);
            info.call(MUIM_ChatList_UpdateChat, chat);
        }
    }
    gui_filter_contacts();
}

void build_window() {
    auto search = search_group(mui::keep(state.search_group), MUIA_InputGroup_RightIcon(Icon::sort_by_name),
                               MUIA_InputGroup_IconHook([] { app_return_id(RID_CONTACTS_FIELD_BUTTON); }),
                               search_field(state.search_field));
    state.window = add_dialog(
        {.title = Text::contacts_title, .id = "CVCT", .width = 25, .height = 60, .close_id = RID_CONTACTS_CLOSE},
        std::move(search),
        // Not a multiple-choice list: a click opens the contact's chat; Ctrl, or a choice begun, chooses.
        chat_list_row(state.list, ChatListMode::contacts,
                      mui::when(MUIA_ChatList_ActiveChat, raises(RID_CONTACTS_OPEN_CHAT)),
                      mui::when(MUIA_ChatList_SelectionChanged, raises(RID_CONTACTS_SELECTION))),
        button_row(state.buttons, {Text::contact_add_contact, Text::button_close}, RID_CONTACTS_BUTTONS));
    state.search_field->on(MUIA_String_Contents, raises(RID_CONTACTS_SEARCH_CHANGED));
    state.search_field->on(MUIA_String_Acknowledge, open_only_match);
    // Down in the field brings the keyboard to the list; typing in the list goes on to the field.
    state.list->set(MUIA_ChatList_SearchField, state.search_field);
}

} // namespace

void register_contacts(Registry& app) {
    app.owns(state);
    on_main_window(app, [](const MainWindow& parts) { state.info_list = parts.info_list; });
    app.on(side_menu_contacts, gui_contacts_window_open);
    app.on_id(RID_CONTACTS_OPEN_CHAT, open_chosen_chat);
    app.on_id(RID_CONTACTS_SELECTION, gui_contacts_selection_update);
    app.on_id(RID_CONTACTS_SEARCH_CHANGED, search_changed);
    app.on_id(RID_CONTACTS_SEARCH_TICK, [] {
        gui_contacts_search_send();
        gui_filter_contacts();
    });
    app.on_id(RID_CONTACTS_FIELD_BUTTON, toggle_order);
    app.on_id(RID_CONTACTS_BUTTONS, press_button);
    app.on_id(RID_CONTACTS_CLOSE, close_window);
    app.on<ContactRow>(take_row);
    app.on<ContactsEnd>(take_end);
    app.on<PeopleFound>(take_search_results);
    app.on<ContactsDeleted>(take_deleted);
    // The list keeps those who are online at the top.
    app.on(user_status_changed, [](int32_t user, UserStatusKind kind, UnixTime time) {
        if (state.list)
            state.list->call(MUIM_ChatList_SetUserStatus, user, kind, time);
    });
    // Its statuses follow the connection as the chat's header does: nobody is online while the program cannot know.
    app.on(connection_changed, [](bool) {
        if (state.list)
            state.list->call(MUIM_ChatList_Redraw);
    });
    app.on_shutdown(Rank::close_windows, close_window);
    register_new_contact(app);
    register_phone_sharing(app);
}

void gui_contacts_window_open() {
    if (!state.window)
        build_window();
    state.list->call(MUIM_ChatList_Clear);
    state.list->set(MUIA_ChatList_SelectionChanged, 0);
    state.search_field->set_quietly(MUIA_String_Contents, "");
    state.search_text.clear();
    state.list->set(MUIA_ChatList_Filter, "");
    state.loaded = false;
    state.load_failure.clear();
    state.search_failure.clear();
    state.search_pending = false;
    state.search_again = false;
    state.search_timer.stop();
    state.by_letter = false;
    state.list->set(MUIA_ChatList_LetterIndex, false);
    state.search_group->set(MUIA_InputGroup_RightIcon, Icon::sort_by_name);
    gui_contacts_selection_update();
    gui_filter_contacts();
    ++state.token;
    session.send(ContactsWanted{.tag = state.token});
    open_dialog(state.window, state.search_field);
}

void gui_contacts_add_row(std::unique_ptr<ChatListRow> row) {
    if (state.loaded && !state.list->call(MUIM_ChatList_FindById, row->id))
        state.list->call(MUIM_ChatList_AddChats, std::move(row));
}

void gui_contacts_window_close() {
    close_window();
}
