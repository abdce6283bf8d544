/*
 * Opens the context menu that fits the clicked row and the mode of the list, then turns the choice
 * into attributes set on the list's object. A right click enters at open_at, a request for a
 * chat's menu at dispatch; both end in run, which shows the entries and queues the handler. As
 * time passes between click and handler, the chat and contact handlers carry an id and look the
 * row up again, and the member handler carries a copy.
 */
#include "gui/chat/list/control/menus.h"

#include "gui/chat/list/control/chooser.h"
#include "gui/chat/list/control/reports.h"
#include "gui/chat/list/matching.h"
#include "gui/chat/list/paint/index_bar.h"
#include "gui/widgets/popups/popup_menu.h"
#include "texts/chat_list.h"

void ListMenus::dispatch(mui::Request& request) {
    // The method acts only for a list of chats that is on screen; otherwise it does nothing.
    request.method(MUIM_ChatList_OpenChatMenu, [this](int32_t id) {
        if (m_list.mode == ChatListMode::chats && m_object.is_shown())
            open_chat_menu(id);
    });
}

void ListMenus::open_at(Point mouse) {
    m_view.update_layout();
    const Point point = to_local(mouse);
    const std::optional<int> index = m_list.row_index_at(point);
    if (!index)
        return;
    const ChatListRow& row = *m_list.shown.row(*index);
    // The archive row and search results have no menu, and neither has a plain member list. A
    // click on the index bar, which lies over the contacts, opens none either.
    if (m_list.mode == ChatListMode::chats && !m_list.is_archive_row(row) && !m_list.shown.is_result(*index))
        open_chat_menu(row.id);
    else if (m_list.mode == ChatListMode::info_panel && m_list.member_list != MemberListKind::plain)
        open_member_menu(row);
    else if (m_list.mode == ChatListMode::contacts && m_list.is_own_contact(row) && !m_index_bar.contains(point))
        open_contact_menu(row.id);
}

void ListMenus::run(const std::vector<PopupMenuItem>& entries, std::function<void(int32_t choice)> apply) {
    m_view.flush();
    // Zero means that nothing was chosen, so no entry may have it as its id.
    if (const int32_t choice = PopupMenu_Open(m_object, entries); choice != 0)
        m_object.push([apply = std::move(apply), choice] { apply(choice); });
}

void ListMenus::open_chat_menu(int32_t id) {
    const ChatListRow* row = m_list.store.find(id);
    if (!row)
        return;
    run(m_list.compact ? topic_menu_entries(*row) : chat_menu_entries(m_list, *row), [this, id](int32_t choice) {
        // The lookup is repeated because the row found above may have been moved or removed by
        // now.
        const ChatListRow* chat = m_list.store.find(id);
        if (!chat)
            return;
        // Goes before the action, so that whoever is told of the action can already read which
        // chat it concerns.
        m_object.set_quietly(MUIA_ChatList_MenuChat, id);
        if (m_list.compact)
            m_object.set(MUIA_ChatList_TopicAction, static_cast<TopicMenuChoice>(choice));
        else
            apply_chat_choice(*chat, choice);
    });
}

void ListMenus::open_member_menu(const ChatListRow& member) {
    // Captured by value: the handler owns its copy of the row and needs no lookup, even if the
    // list is refilled meanwhile.
    run(member_menu_entries(m_list, member),
        [this, member](int32_t choice) { report_row_action(m_object, member, static_cast<MemberAction>(choice)); });
}

void ListMenus::open_contact_menu(int32_t id) {
    // With a single entry the handler can ignore the choice; the code merely has to differ from
    // zero.
    constexpr int32_t select = 20;
    if (m_list.selected_count != 0)
        return;
    run({menu_item(cat_text(Text::contact_menu_select), Icon::select, select)}, [this, id](int32_t) {
        if (ChatListRow* contact = m_list.store.find(id))
            m_chooser.toggle_mark(*contact);
    });
}

// The direction of a toggle is taken from the row as it is now, not from the text that the menu
// showed. If a chat was unmuted in between, the mute entry mutes it.
void ListMenus::apply_chat_choice(const ChatListRow& chat, int32_t choice) {
    switch (static_cast<ChatMenuCode>(choice)) {
    case ChatMenuCode::pin:
        return m_object.set(MUIA_ChatList_PinChat, m_list.is_pinned_here(chat) ? PinAction::unpin : PinAction::pin);
    case ChatMenuCode::archive:
        return m_object.set(MUIA_ChatList_ArchiveChat,
                            chat.has(RowFlag::archived) ? ArchiveAction::unarchive : ArchiveAction::archive);
    case ChatMenuCode::mute:
        return m_object.set(MUIA_ChatList_MuteChat, chat.is_muted(time_now()) ? MuteAction::unmute : MuteAction::mute);
    case ChatMenuCode::read_state:
        return m_object.set(MUIA_ChatList_UnreadToggle,
                            is_unread(chat) ? ReadAction::mark_read : ReadAction::mark_unread);
    case ChatMenuCode::delete_chat:
        return m_object.set(MUIA_ChatList_DeleteChat, true);
    // The remaining codes belong to folders.
    default:
        return report_folder_choice(chat, choice);
    }
}

// Finds the folder's index for either kind of code: removal looks for the folder on show, a
// submenu code such as 102 matches at index 2. A code that fits no folder reports nothing.
void ListMenus::report_folder_choice(const ChatListRow& chat, int32_t choice) {
    if (!m_list.folders)
        return;
    const std::vector<ChatFolder>& folders = m_list.folders->folders;
    const bool leaves_shown_folder =
        choice == to_underlying(ChatMenuCode::remove_from_folder) && m_list.custom_folder();
    for (int32_t index = 0; index < std::ssize(folders); ++index) {
        if (leaves_shown_folder && m_list.shows_folder(folders[index].id))
            return m_object.set(MUIA_ChatList_FolderAction, {FolderAction::Kind::remove, index});
        if (choice != to_underlying(ChatMenuCode::first_folder) + index)
            continue;
        // A ticked folder is one the chat is in, so choosing it removes the chat.
        const bool is_in_folder = matches_folder(chat, folders[index], time_now());
        return m_object.set(MUIA_ChatList_FolderAction,
                            {is_in_folder ? FolderAction::Kind::remove : FolderAction::Kind::add, index});
    }
}
