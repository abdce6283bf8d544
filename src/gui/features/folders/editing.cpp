// The menu of a folder's tab, and saving changed folders. The table changes when the worker sends it again.

#include "core/text_encoding.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/list/matching.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/features/folders/folder_chats.h"
#include "gui/features/folders/parts.h"
#include "gui/kit/refusals.h"
#include "gui/session/chats/chats.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/chats.h"
#include "texts/people.h"
#include "worker/protocol/records/folders.h"

#include <algorithm>

namespace {

// Exactly 1000 unread messages are marked without a question; 1001 bring one up.
constexpr int64_t most_read_without_asking = 1000;

enum class TabAction : int32_t { none, edit, mark_read, remove };

/// The main window's parts that the tabs' menus work on, from when it is built.
struct {
    ChatList* chat_list = nullptr;
    FolderTabs* top_bar = nullptr;
    FolderTabs* side_bar = nullptr;
} parts;

// Asks for unread chat 0, 1, 2 and so on, the number being how many are already found, until the
// list gives null. Two unread chats take three calls. Reading a chat during the walk would shift
// the numbers, so callers collect first and act afterwards.
std::vector<ChatListRow*> unread_chats_of(const ChatFolder& folder) {
    std::vector<ChatListRow*> rows;
    ChatList& list = *parts.chat_list;
    while (ChatListRow* row = list.call(MUIM_ChatList_NextUnread, &folder, static_cast<int32_t>(rows.size())))
        rows.push_back(row);
    return rows;
}

bool confirm(TextId title, TextId buttons, std::string_view question) {
    // The question is passed as an argument to "%s", so a percent sign in a folder's name is not
    // taken as a format. Only the first button counts as a yes.
    return Requester_Message(gui_main_window(), {}, cat_text(title), cat_text(buttons), "%s", question) == 1;
}

// Works on a list collected beforehand, so the chats that were counted for the question are the
// ones that are read.
void mark_folder_read(const ChatFolder& folder) {
    const std::vector<ChatListRow*> unread_chats = unread_chats_of(folder);
    int64_t unread_messages = 0;
    for (const ChatListRow* row : unread_chats)
        unread_messages += std::max(row->unread_count, 0);

    const TextId question = folder.is_all_chats() ? Text::ask_mark_all_read : Text::ask_mark_folder_read;
    if (unread_messages > most_read_without_asking
        && !confirm(Text::program_name, Text::buttons_ok_cancel, cat_text(question)))
        return;
    for (ChatListRow* row : unread_chats)
        gui_read_chat(*row);
    // Counts at once, without the interval that batches of events have to keep.
    refresh_folder_badges();
}

void remove_folder(const ChatFolder& folder) {
    const std::string question = cat_format(Text::ask_delete_folder, txt_to_plain(folder.title));
    if (!confirm(Text::delete_folder, Text::buttons_delete_folder, question))
        return;
    // A removal needs no more than the id and the mark; the other fields keep their defaults.
    FolderEdit removal;
    removal.id = folder.id;
    removal.remove = true;
    gui_save_folder(std::move(removal));
}

// May come back empty, which open_tab_menu handles by not opening anything.
std::vector<PopupMenuItem> menu_for(const ChatFolder& folder) {
    const bool is_all = folder.is_all_chats();
    std::vector<PopupMenuItem> menu;
    // The entry appears only when the hook it would call has something attached: edit_folders for
    // "All chats", edit_folder for a single folder.
    if (is_all ? bool(edit_folders) : bool(edit_folder))
        menu.push_back(
            menu_item(cat_text(is_all ? Text::edit_folders : Text::edit_folder), Icon::edit, TabAction::edit));
    if (!unread_chats_of(folder).empty()) {
        const TextId label = is_all ? Text::mark_all_chats_read : Text::chat_menu_mark_read;
        menu.push_back(menu_item(cat_text(label), Icon::mark_read, TabAction::mark_read));
    }
    // "All chats" cannot be removed.
    if (!is_all)
        menu.push_back(menu_item(cat_text(Text::member_row_remove), Icon::trash, TabAction::remove, PMF_DANGER));
    return menu;
}

void open_tab_menu(FolderTabs& bar) {
    const int32_t index = bar.get(MUIA_FolderTabs_MenuTab);
    const ChatFolder* folder = folder_at(index);
    // Tabs of other built-in folders have no menu, and an index without a folder ends here too.
    if (!folder || !(folder->is_all_chats() || is_custom_folder(*folder)))
        return;
    const std::vector<PopupMenuItem> menu = menu_for(*folder);
    // The menu hands back the chosen item's number, which is cast to the action that menu_for gave
    // it.
    const auto action = menu.empty() ? TabAction::none : static_cast<TabAction>(PopupMenu_Open(bar, menu));
    if (action == TabAction::mark_read)
        mark_folder_read(*folder);
    else if (action == TabAction::remove)
        remove_folder(*folder);
    else if (action == TabAction::edit && folder->is_all_chats())
        edit_folders();
    else if (action == TabAction::edit)
        edit_folder(index);
}

void report_failure(FolderSaved& answer) {
    // Comes before the check of rc because the editor has to hear of success too: it closes then,
    // and wakes on a refusal. A new order of folders is not the editor's doing, so it must not end
    // the editor's wait.
    mui::Window* editor = answer.change != FolderChange::ordered ? gui_folder_editor_answered(answer.rc == 0) : nullptr;
    if (answer.rc == 0)
        return;
    // Picks the box's title, the text for a refusal and the text for no answer, according to what
    // was being changed.
    const auto [title, refused, unanswered] =
        answer.change == FolderChange::removed
            ? std::tuple(Text::delete_folder, Text::folder_not_deleted, Text::folder_delete_unanswered)
        : answer.change == FolderChange::ordered
            ? std::tuple(Text::chat_folders, Text::folders_not_ordered, Text::folder_order_unanswered)
            : std::tuple(Text::edit_folder, Text::folder_not_saved, Text::folder_save_unanswered);
    mui::Window* folders = answer.change == FolderChange::ordered ? gui_folders_window_shown() : nullptr;
    // The box goes over the window that the change came from. A folder removed through its tab's
    // menu, with no editor waiting, has neither window, so the main window is used.
    mui::Window* over = editor ? editor : folders ? folders : gui_main_window();
    // The editor's box is titled as the editor is, "New folder" or "Edit folder".
    const std::string_view box_title = editor ? editor->get(MUIA_Window_Title) : cat_text(title);
    gui_tell_refusal(over, box_title, answer.rc, answer.error, cat_text(refused), cat_text(unanswered));
}

void listen_to_bars(const MainWindow& window) {
    parts.chat_list = window.chat_list;
    parts.top_bar = window.folder_bar_top;
    parts.side_bar = window.folder_bar_side;
    parts.top_bar->on(MUIA_FolderTabs_MenuChoice, raises(RID_FOLDER_MENU_TOP));
    parts.side_bar->on(MUIA_FolderTabs_MenuChoice, raises(RID_FOLDER_MENU_LEFT));
    // Only the bar on the left is listened to for its edit tab.
    parts.side_bar->on(MUIA_FolderTabs_EditClicked, raises(RID_FOLDER_EDIT_TAB));
}

} // namespace

void register_folder_editing(Registry& app) {
    on_main_window(app, listen_to_bars);
    app.on_id(RID_FOLDER_MENU_TOP, [] { open_tab_menu(*parts.top_bar); });
    app.on_id(RID_FOLDER_MENU_LEFT, [] { open_tab_menu(*parts.side_bar); });
    app.on_id(RID_FOLDER_EDIT_TAB, [] { edit_folders(); });
    app.on<FolderSaved>(report_failure);
}

// Starts an edit from the folder as it stands, so a caller changes only what it means to. Gives
// nothing for a missing or built-in folder.
std::optional<FolderEdit> gui_folder_request_for(int32_t index) {
    const ChatFolder* folder = folder_at(index);
    if (!folder || !is_custom_folder(*folder))
        return std::nullopt;
    return FolderEdit{.id = folder->id, .flags = folder->flags, .title = folder->title, .chats = folder->chats};
}

// True means that the request went out, not that the folder is saved; the outcome arrives later as
// FolderSaved.
bool gui_save_folder(FolderEdit folder) {
    return session.send(SaveFolder{.folder = std::move(folder)});
}

bool gui_folder_fits(const ChatFolder& before, const FolderChats& after, mui::Window* over, std::string_view title) {
    // A folder that came cut short is refused whatever the new lists hold: saving them would drop
    // the chats that never arrived.
    if (!before.cut && folder_fits(after))
        return true;
    const std::string text = cat_format(Text::folder_too_full, static_cast<int32_t>(FolderChats::most_per_list));
    Requester_Message(over, {}, title, cat_text(Text::button_ok), "%s", text);
    return false;
}

std::optional<FolderEdit> build_folder_request(int32_t index, PeerKey peer, bool add) {
    std::optional<FolderEdit> folder = gui_folder_request_for(index);
    // Without a chat the request is returned with the folder's lists untouched.
    if (!folder || peer == 0)
        return folder;
    if (add)
        add_to_folder(*folder, peer);
    else
        remove_from_folder(*folder, peer);
    return folder;
}

void gui_set_in_folder(int32_t index, PeerKey peer, bool included) {
    std::optional<FolderEdit> folder = build_folder_request(index, peer, included);
    if (!folder)
        return;
    // folder_at cannot be null here, since the request was just built from the same index.
    if (gui_folder_fits(*folder_at(index), folder->chats, gui_main_window(), cat_text(Text::edit_folder)))
        gui_save_folder(std::move(*folder));
}

void gui_pin_in_folder(PeerKey peer, bool pinned) {
    // Pinning applies to the folder selected in the bars; a built-in one gives no request, and
    // nothing is sent.
    if (std::optional<FolderEdit> folder = gui_folder_request_for(gui_selected_folder())) {
        set_pinned_in_folder(*folder, peer, pinned);
        if (gui_folder_fits(*folder_at(gui_selected_folder()), folder->chats, gui_main_window(),
                            cat_text(Text::edit_folder)))
            gui_save_folder(std::move(*folder));
    }
}
