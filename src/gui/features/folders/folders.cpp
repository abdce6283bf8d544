/*
 * Keeps the table of chat folders and the index of the selected tab, and makes the chat list and
 * the tab bars follow both. An arriving Folders record replaces the table, gains the archive and
 * Saved Messages tabs, and has the selection found again by id before the list, the bars and the
 * folders_changed listeners are told. A tab chosen later goes through select_folder, which also
 * asks for more chats where the folder draws on them. The chat list is known once the main window
 * hook has run, and showing a folder needs it.
 */
#include "worker/protocol/records/folders.h"
#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/list/matching.h"
#include "gui/features/folders/parts.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/folder_tabs.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "texts/chats.h"

#include <algorithm>

namespace {

constexpr int32_t progress_at_folders = 75;

struct {
    FolderList table; ///< The chat list points into it.
    int32_t selected_folder = 0;
    ChatList* chat_list = nullptr; ///< What shows the selected folder.
} state;

ChatFolder pseudo_folder(int32_t id) {
    ChatFolder folder;
    folder.id = id;
    return folder;
}

/// An account that has folders gets tabs for the archive and Saved Messages too, if there is room.
void add_pseudo_folders(std::vector<ChatFolder>& folders) {
    const auto added = {pseudo_folder(archive_folder_id), pseudo_folder(saved_messages_folder_id)};
    // Both tabs go in or neither does, so the table never holds one of them without the other
    // through this path.
    if (folders.size() < 2 || folders.size() + added.size() > FolderList::most_folders)
        return;
    const auto all_chats = std::ranges::find_if(folders, &ChatFolder::is_all_chats);
    // With "All chats" first, [All, A, B] becomes [All, archive, Saved, A, B]; without it the two
    // lead the table.
    folders.insert(all_chats != folders.end() ? all_chats + 1 : folders.begin(), added);
}

void show_selected_folder() {
    ChatList& list = *state.chat_list;
    const bool has_folders = state.table.folders.size() > 1;
    list.call(MUIM_ChatList_SetFolder, has_folders ? &state.table.folders[state.selected_folder] : nullptr);
    list.set(MUIA_ChatList_Folders, has_folders ? &state.table : nullptr);
}

void take_folders(Folders& answer) {
    const std::unique_ptr<FolderList> received = std::move(answer.list);
    if (!received)
        return;
    if (gui_start_window_up())
        gui_splash_status(progress_at_folders, Text::loading_folders);

    // The old table lives on in the record until the chat list has let go of it.
    const ChatFolder* selected = folder_at(state.selected_folder);
    std::vector<ChatFolder>& folders = state.table.folders;
    // A swap exchanges the buffers and leaves the elements where they are, so `selected` stays
    // valid and now points into the received record.
    folders.swap(received->folders);
    add_pseudo_folders(folders);
    const auto same = selected ? std::ranges::find(folders, selected->id, &ChatFolder::id) : folders.end();
    // The selection follows the folder's id, not its position: a folder that moves from tab 3 to
    // tab 4 stays selected, and one that is gone gives way to tab 0.
    state.selected_folder = same != folders.end() ? static_cast<int32_t>(same - folders.begin()) : 0;

    show_selected_folder();
    fill_folder_bars();
    folders_changed();
}

} // namespace

void register_folders(Registry& app) {
    app.owns(state);
    on_main_window(app, [](const MainWindow& parts) { state.chat_list = parts.chat_list; });
    app.on<Folders>(take_folders);
    // The span views the table itself, so it must not be kept across the next Folders record.
    app.on(folder_tabs, [] { return std::span<const ChatFolder>(state.table.folders); });
    app.on(selected_folder_tab, [] { return state.selected_folder; });
    app.on(real_folder_shown, gui_folder_is_real);
    app.on(pin_in_folder, gui_pin_in_folder);
    app.on(set_in_folder, gui_set_in_folder);
    app.on(save_folder_pins, [] {
        std::optional<FolderEdit> folder = gui_folder_request_for(state.selected_folder);
        if (folder)
            gui_save_folder(std::move(*folder));
        return folder.has_value();
    });
    app.on(login_finished, gui_place_folder_bar);
    register_folder_bars(app);
    register_folder_editing(app);
    register_folders_window(app);
    register_folder_editor(app);
}

int32_t folder_icon_index(const ChatFolder& folder) {
    return to_underlying(folder.icon) < folder_icon_count ? to_underlying(folder.icon) : -1;
}

const FolderList& gui_folders() {
    return state.table;
}

int32_t gui_selected_folder() {
    return state.selected_folder;
}

const ChatFolder* folder_at(int32_t index) {
    return index >= 0 && index < std::ssize(state.table.folders) ? &state.table.folders[index] : nullptr;
}

bool gui_folder_is_real() {
    const ChatFolder* folder = folder_at(state.selected_folder);
    return folder && is_custom_folder(*folder);
}

void select_folder(int32_t index) {
    const ChatFolder* folder = folder_at(index);
    if (!folder)
        return;
    // Set before the call below, which reads the index from the state.
    state.selected_folder = index;
    show_selected_folder();

    const ChatListRow* saved_messages = gui_saved_messages_row();
    if (folder->id == saved_messages_folder_id && saved_messages)
        gui_select_chat(saved_messages->id);
    if (is_custom_folder(*folder))
        gui_request_more_dialogs(DialogList::main);
    // One of the user's own folders asks both lists for more, because its chats may be in either;
    // the archive tab asks just its own.
    if (is_custom_folder(*folder) || folder->id == archive_folder_id)
        gui_request_more_dialogs(DialogList::archive);
}
