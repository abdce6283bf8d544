// "Forward to...": its window, what a click on a chat does, and the openers of its modes.

#include "base/text_cut.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/kit/chat_picker/picker_state.h"
#include "gui/kit/chat_rights.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/contact_answers.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/chat_picker.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/records/contacts.h"
#include "worker/protocol/sending.h"
#include <algorithm>

PickerState picker;

namespace {

constexpr size_t longest_sender_list = 128;
constexpr int32_t people_search_tag = 1; ///< The Contacts window's own searches carry 0.
constexpr size_t most_found_people = 32;

auto& window() {
    return picker.forward_window;
}

PanelLabels default_buttons() {
    return {cat_text(Text::picker_add), cat_text(Text::selection_cancel)};
}

/// Return in the search takes the one chat that it leaves, as a click on it would; with more or none it does nothing.
void choose_only_match() {
    ChatList& list = *window().list;
    const ChatListRow* only = list.call(MUIM_ChatList_GetShownRow, 0);
    if (only && !list.call(MUIM_ChatList_GetShownRow, 1))
        list.set(MUIA_ChatList_ActiveChat, only->id);
}

void build_forward_window() {
    auto& handles = window();
    auto field = search_field(handles.search_field);
    handles.window = add_dialog(
        {.title = Text::picker_forward_title, .id = "CVFW", .width = 25, .height = 60, .covers_opener = true},
        mui::make<InputGroup>(mui::keep(handles.recipients), MUIA_InputGroup_Tokens(true), MUIA_Group_Spacing(4),
                              MUIA_InputGroup_Margin(10), MUIA_InputGroup_VMargin(8), MUIA_InputGroup_Inset(8),
                              mui::when(MUIA_InputGroup_RemovedToken, raises(RID_PICKER_TOKEN_REMOVED)),
                              std::move(field)),
        list_row(handles.invite_panel, MUIA_ListPanel_FitContent(true),
                 mui::when(MUIA_ListPanel_EventCount, raises(RID_PICKER_INVITE_LINK))),
        chat_list_row(handles.list, ChatListMode::picker,
                      mui::when(MUIA_ChatList_ActiveChat, raises(RID_PICKER_CHOSEN)),
                      mui::when(MUIA_ChatList_SelectionChanged, raises(RID_PICKER_SELECTION)),
                      mui::when(MUIA_ChatList_NotPickable, raises(RID_PICKER_NOT_PICKABLE))),
        button_row(handles.buttons, {Text::picker_add, Text::selection_cancel}, RID_PICKER_BUTTON));
    handles.search_field->set(MUIA_TextEdit_KeyTarget, handles.recipients);
    handles.search_field->forward(MUIA_String_Contents, *handles.list, MUIA_ChatList_Filter);
    handles.search_field->on(MUIA_String_Contents, raises(RID_PICKER_SEARCH));
    handles.list->set(MUIA_ChatList_SearchField, handles.search_field);
    handles.search_field->on(MUIA_String_Acknowledge, choose_only_match);
    handles.invite_row = handles.invite_panel->parent();
    show_object(handles.invite_row, false);
    handles.buttons->set(MUIA_PanelButton_DisabledMask, 1u);
    show_object(handles.buttons, false);
    handles.window->on(MUIA_Window_Open, true, raises(RID_PICKER_WINDOW));
    handles.window->on(MUIA_Window_Open, false, raises(RID_PICKER_CLOSED));
}

void ensure_forward_window() {
    if (!window().window)
        build_forward_window();
}

void open_forward_window(std::string_view title, bool multiple, bool with_buttons) {
    auto& handles = window();
    handles.window->set(MUIA_Window_Title, title);
    handles.list->set(MUIA_ChatList_MultiSelect, multiple);
    handles.list->set_quietly(MUIA_ChatList_ActiveChat, no_active_chat);
    handles.search_field->set_quietly(MUIA_String_Contents, std::string_view{});
    handles.list->set(MUIA_ChatList_Filter, std::string_view{});
    show_object(handles.buttons, with_buttons);
    open_dialog(handles.window, handles.search_field);
    gui_picker_tokens_sync(handles.recipients, handles.list);
}

std::string sender_names(DialogIndex source, std::span<const int32_t> ids) {
    std::vector<std::string_view> names;
    std::string joined;
    for (const int32_t id : ids) {
        const CVChatMsg* message = gui_msglist_lookup(source, id);
        if (!message || message->name.empty() || std::find(names.begin(), names.end(), message->name) != names.end())
            continue;
        names.push_back(message->name);
        if (joined.size() >= longest_sender_list)
            continue;
        joined += (joined.empty() ? "" : ", ") + message->name;
    }
    if (joined.size() > longest_sender_list)
        joined = std::string(cut_text(joined, longest_sender_list)) + "...";
    return joined;
}

/// The compose bar of `target` takes the messages; sending there forwards them.
void forward_into(DialogIndex target) {
    close_forward_window();
    const DialogIndex source = picker.forward.source;
    const std::vector<int32_t> ids = std::exchange(picker.forward.ids, {});
    const CVChatMsg* first = gui_msglist_lookup(source, ids.front());
    if (!first)
        return;
    if (ids.size() == 1) {
        const std::string_view name = first->name.empty() ? cat_text(Text::picker_forwarded_messages) : first->name;
        forward_in_compose(source, target, ids, first->name.empty() ? std::string_view("?") : name,
                           first->text.empty() ? first->media_text.view() : first->text);
    } else {
        forward_in_compose(source, target, ids,
                           cat_format(Text::picker_forwarded_messages, static_cast<int32_t>(ids.size())),
                           sender_names(source, ids));
    }
    if (!gui_is_current_chat(target))
        gui_select_chat(target);
}

void add_bot_to(DialogIndex group) {
    const DialogIndex bot = std::exchange(picker.pending_bot, no_dialog);
    close_forward_window();
    const ChatListRow* chat = gui_chat_row(group);
    const ChatListRow* bot_row = gui_chat_row(bot);
    if (!chat || !bot_row || !gui_has_worker())
        return;
    // A broadcast channel takes a bot only as an administrator, so the bot goes there through the rights editor.
    if (chat->kind == PeerKind::channel && chat->has(RowFlag::can_add_admins) && chat->has(RowFlag::broadcast)) {
        ChatListRow bot_copy = *bot_row;
        bot_copy.flags.clear(RowFlag::chosen);
        bot_copy.flags.clear(RowFlag::locked_choice);
        return open_member_rights(RightsMode::administrator, *chat, bot_copy);
    }
    if (Requester_Message(gui_main_window(), {}, cat_text(Text::picker_add_to_group),
                          cat_text(Text::picker_add_buttons), cat_text(Text::picker_add_bot_question),
                          txt_to_plain(chat->title))
        == 1) {
        // What the service may refuse is explained by what was added: here a bot.
        gui_share_keep_chat(*bot_row, 0);
        send_add_members(group, {bot}, false);
    }
}

void share_contact_with(DialogIndex chat) {
    const DialogIndex contact = std::exchange(picker.pending_contact, no_dialog);
    close_forward_window();
    send_share_contact(contact, chat);
    if (!gui_is_current_chat(chat))
        gui_select_chat(chat);
}

void take_click() {
    ChatList& list = *window().list;
    const int32_t chat = list.get(MUIA_ChatList_ActiveChat);
    list.set_quietly(MUIA_ChatList_ActiveChat, no_active_chat);
    if (picker.mode != PickerMode::forward)
        return choose_in_picker(chat);
    if (chat < 0)
        return;
    if (picker.pending_bot != no_dialog)
        add_bot_to(chat);
    else if (picker.pending_contact != no_dialog)
        share_contact_with(chat);
    else if (picker.folder == FolderChoice::none && !picker.forward.ids.empty())
        forward_into(chat);
}

void remove_token() {
    gui_picker_token_removed(window().recipients, window().list);
}

void follow_window() {
    gui_picker_tokens_follow(window().window, window().recipients, window().list);
}

void window_closed() {
    gui_picker_tokens_clear(window().recipients);
    if (picker.mode >= PickerMode::new_group)
        gui_picker_rows_free(window().list);
    if (picker.mode != PickerMode::forward)
        gui_picker_finish();
}

bool adds_people() {
    return picker.mode >= PickerMode::new_group;
}

/// Finds people beyond the offered rows; one search runs at a time, and its answer asks again for a newer text.
void gui_share_search() {
    ChatList& list = *window().list;
    list.call(MUIM_ChatList_SetSearchResults, std::span<const ChatListRow>{});
    const std::string_view text = window().search_field->text();
    if (!adds_people() || text.empty() || picker.search_pending)
        return;
    picker.search_pending = session.send(PeopleWanted{.tag = people_search_tag, .query = std::string(text)});
}

/// A found person keeps the choice of the offered row with the same id; a member of the group is shown as one.
ChatListRow found_person(const ChatListRow& found) {
    ChatListRow row = found;
    row.flags.clear(RowFlag::chosen);
    row.flags2.clear(RowFlag2::not_pickable);
    if (const ChatListRow* offered = window().list->call(MUIM_ChatList_FindById, found.id)) {
        row.flags.set(RowFlag::chosen, offered->has(RowFlag::chosen));
        row.flags.set(RowFlag::locked_choice, offered->has(RowFlag::locked_choice));
    }
    if (picker.mode == PickerMode::add_members && !row.has(RowFlag::locked_choice)
        && std::ranges::find(picker.target.member_keys, row.peer_key) != picker.target.member_keys.end()) {
        row.flags.set(RowFlag::chosen);
        row.flags.set(RowFlag::locked_choice);
    }
    return row;
}

void take_found_people(const PeopleFound& answer) {
    if (!adds_people())
        return;
    picker.search_pending = false;
    if (!window().search_field || !window().list)
        return;
    const std::string_view text = window().search_field->text();
    if (text.empty())
        return;
    if (text != answer.query)
        return gui_share_search();
    const PeerSearchList* found = answer.found.get();
    if (answer.rc != 0 || !found)
        return;
    std::vector<ChatListRow> rows;
    for (const ChatListRow& row : found->rows) {
        if (rows.size() == most_found_people)
            break;
        rows.push_back(found_person(row));
    }
    window().list->call(MUIM_ChatList_SetSearchResults, std::span<const ChatListRow>(rows));
}

void join_selection_forward(DialogIndex source, std::span<const int32_t> ids) {
    gui_forward_picker_open(source, ids);
}

/// The chats a bot may be added to, archived ones after the others. Only a broadcast channel takes a bot that may not
/// join groups, as its administrator; a supergroup refuses it like any other group.
std::vector<ChatListRow> bot_targets(const std::vector<ChatListRow*>& chats, bool joins_groups) {
    const auto takes = [joins_groups](const ChatListRow& row) {
        if (row.is_user() || row.flags.has_any({RowFlag::thread_view, RowFlag::direct_messages}))
            return false;
        // A broadcast channel takes a bot only as an administrator, whatever else one may do there.
        if (row.kind == PeerKind::channel && row.has(RowFlag::broadcast))
            return row.has(RowFlag::can_add_admins);
        return joins_groups && row.flags.has_any({RowFlag::can_add_admins, RowFlag::can_invite});
    };
    std::vector<ChatListRow> rows;
    for (const bool archived : {false, true}) {
        for (const ChatListRow* row : chats) {
            if (row->has(RowFlag::archived) == archived && takes(*row))
                rows.push_back(*row);
        }
    }
    for (ChatListRow& row : rows)
        row.flags.clear(RowFlag::chosen);
    return rows;
}

} // namespace

std::vector<ChatListRow*> chosen_rows(ChatList& list) {
    std::vector<ChatListRow*> rows;
    for (int32_t index = 0; ChatListRow* row = list.call(MUIM_ChatList_GetByIndex, index); ++index) {
        if (row->has(RowFlag::chosen))
            rows.push_back(row);
    }
    return rows;
}

void gui_picker_tokens_sync(InputGroup* field, ChatList* list) {
    if (!field || !list)
        return;
    field->call(MUIM_InputGroup_BeginTokens);
    for (const ChatListRow* row : chosen_rows(*list))
        field->call(MUIM_InputGroup_AddToken, row->id, row->peer_key, row->title.view(),
                    row->flags.has(RowFlag::saved_messages));
    field->call(MUIM_InputGroup_EndTokens);
}

void gui_picker_tokens_clear(InputGroup* field) {
    if (!field)
        return;
    field->call(MUIM_InputGroup_BeginTokens);
    field->call(MUIM_InputGroup_EndTokens);
}

void gui_picker_token_removed(InputGroup* field, ChatList* list) {
    const int32_t chat = field->get(MUIA_InputGroup_RemovedToken);
    if (ChatListRow* row = chat != 0 ? list->call(MUIM_ChatList_FindById, chat) : nullptr)
        list->call(MUIM_ChatList_Deselect, row);
}

void gui_picker_tokens_follow(const mui::Window* window, InputGroup* field, ChatList* list) {
    if (is_open(window))
        gui_picker_tokens_sync(field, list);
    else
        gui_picker_tokens_clear(field);
}

void fill_list(ChatList& list, std::span<const ChatListRow> rows) {
    list.call(MUIM_ChatList_Clear);
    for (const ChatListRow& row : rows)
        list.call(MUIM_ChatList_AddChats, std::make_unique<ChatListRow>(row));
}

std::vector<ChatListRow> writable_chats() {
    std::vector<ChatListRow> rows;
    for (const ChatListRow* row : gui_chat_rows()) {
        if (!row->has(RowFlag::thread_view) && gui_chat_can_write(*row))
            rows.push_back(*row);
    }
    for (ChatListRow& row : rows)
        row.flags.clear(RowFlag::chosen);
    return rows;
}

void close_forward_window() {
    close_dialog(window().window);
}

void gui_forward_picker_open(DialogIndex source, std::span<const int32_t> ids) {
    if (source == no_dialog || ids.empty())
        return;
    ensure_forward_window();
    gui_picker_finish();
    picker.pending_bot = no_dialog;
    picker.pending_contact = no_dialog;
    picker.folder = FolderChoice::none;
    picker.forward = {source, {ids.begin(), ids.begin() + std::min(ids.size(), ForwardRequest::most_ids)}};
    fill_list(*window().list, writable_chats());
    open_forward_window(cat_text(Text::picker_forward_title), false, false);
}

void gui_picker_open(PickerOpening opening) {
    ensure_forward_window();
    gui_picker_finish();
    picker.mode = opening.mode;
    picker.search_pending = false;
    picker.folder = opening.mode == PickerMode::forward ? opening.folder : FolderChoice::none;
    picker.forward.ids.clear();
    fill_list(*window().list, opening.rows);
    picker.button_labels = std::move(opening.buttons);
    PanelLabels labels = default_buttons();
    for (size_t i = 0; i < std::min(picker.button_labels.size(), labels.size()); ++i)
        labels[i] = picker.button_labels[i];
    window().buttons->set(MUIA_PanelButton_Labels, labels);
    window().buttons->set(MUIA_PanelButton_DisabledMask, opening.mode == PickerMode::forward ? 1u : 0u);
    open_forward_window(opening.title, opening.multiple, opening.mode != PickerMode::block_user);
    if (opening.mode == PickerMode::new_group || opening.mode == PickerMode::channel_subscribers
        || opening.mode == PickerMode::add_members) {
        // Until the contacts have come the list may be empty for want of them, not of people.
        window().list->set(MUIA_ChatList_EmptyText, cat_text(Text::list_loading));
        gui_picker_request_contacts();
    }
    if (opening.mode != PickerMode::forward || opening.folder != FolderChoice::none)
        selection_changed();
}

void gui_picker_add_bot(DialogIndex bot, bool joins_groups) {
    ensure_forward_window();
    gui_picker_finish();
    picker.forward.ids.clear();
    picker.pending_contact = no_dialog;
    picker.pending_bot = bot;
    window().list->set_quietly(MUIA_ChatList_SelectionChanged, 0);
    fill_list(*window().list, bot_targets(gui_chat_rows(), joins_groups));
    open_forward_window(cat_text(Text::picker_select_group), false, false);
}

void gui_picker_share_contact(DialogIndex contact) {
    ensure_forward_window();
    gui_picker_finish();
    picker.forward.ids.clear();
    picker.pending_bot = no_dialog;
    picker.pending_contact = contact;
    fill_list(*window().list, writable_chats());
    open_forward_window(cat_text(Text::picker_share_title), false, false);
}

void gui_picker_finish() {
    if (picker.mode == PickerMode::forward)
        return;
    picker.mode = PickerMode::forward;
    gui_picker_invite_row(no_dialog);
    if (window().buttons)
        window().buttons->set(MUIA_PanelButton_Labels, default_buttons());
}

PickerMode gui_picker_mode() {
    return picker.mode;
}

void gui_picker_notice(std::string_view text) {
    if (window().list)
        window().list->set(MUIA_ChatList_Notice, text);
}

void gui_picker_invite_row(DialogIndex group) {
    picker.invite_group = group;
    ListPanel* panel = window().invite_panel;
    if (!panel)
        return;
    panel->call(MUIM_ListPanel_Clear);
    if (group != no_dialog)
        panel->call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::action,
                                                     .value = Icon::invite_link,
                                                     .text = cat_text(Text::picker_invite_via_link)});
    show_object(window().invite_row, group != no_dialog);
}

void register_chat_picker(Registry& app) {
    app.owns(picker);
    app.on(forward_messages, join_selection_forward);
    app.on_id(RID_PICKER_CHOSEN, take_click);
    app.on_id(RID_PICKER_SELECTION, selection_changed);
    app.on_id(RID_PICKER_BUTTON, press_picker_button);
    // The link's window stands in for the picker while it is open, rather than leave the picker's buttons showing.
    app.on_id(RID_PICKER_INVITE_LINK, [] {
        if (picker.invite_group != no_dialog)
            open_over(window().window, [] { invite_link_requested(picker.invite_group); });
    });
    app.on_id(RID_PICKER_TOKEN_REMOVED, remove_token);
    app.on_id(RID_PICKER_WINDOW, follow_window);
    app.on_id(RID_PICKER_CLOSED, window_closed);
    app.on_id(RID_PICKER_SEARCH, gui_share_search);
    app.on(picker_people_found, take_found_people);
    app.on_id(RID_PICKER_NOT_PICKABLE, not_pickable_clicked);
    app.on(chat_removed, picker_target_removed);
    register_share_window(app);
    register_contact_rows(app);
}
