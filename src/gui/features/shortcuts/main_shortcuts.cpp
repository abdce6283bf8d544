// What the keys that the main window's key capture reports do.

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/shortcuts/parts.h"
#include "gui/features/shortcuts/shortcuts.h"
#include "gui/kit/chat_rights.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/composing.h"
#include "gui/session/folder_tabs.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/key_capture.h"
#include "gui/widgets/popups/chat_switcher.h"
#include "platform/desktop/mui/application.h"
#include "texts/shortcuts.h"
#include "worker/protocol/records/chat_settings.h"

#include <algorithm>

namespace {

/// The codes of the keys that no table holds, as `hotkey_builtin` reports them.
enum class BuiltinKey : uint16_t {
    reply_previous = 100,
    reply_next = 101,
    attach = 102,
    switch_chat = 103,
    show_shortcuts = 104,
    switch_chat_back = 105,
};

// What an action reports to take_shortcut: done ends the key press, next passes it to another
// action bound to the same key.
enum class Outcome { done, next };

struct {
    // Gives the reply keys a starting point in chats where the user can't write and so has no
    // reply target.
    DialogIndex reached_chat = no_dialog; ///< Where the reply keys went last.
    int32_t reached_message = 0;
} state;

/// The main window's parts that the keys work on, from when it is built.
struct {
    mui::Window* win_main = nullptr;
    KeyCapture* main_key_capture = nullptr;
    FolderTabs* folder_bar_top = nullptr;
    TextEdit* chat_search_field = nullptr;
    ChatList* chat_list = nullptr;
    ChatView* chat_view = nullptr;
} parts;

/// While it is set, the keys that start replies, attachments, schedules or sends do nothing.
bool compose_restricted() {
    // With no current chat there is nothing to write in, so that counts as restricted too.
    const ChatListRow* row = gui_current_row();
    return !row || !gui_chat_can_write(*row);
}

/// Those in the tabs that are the user's own, with "All chats"; their places among the tabs.
std::vector<int32_t> real_folders() {
    std::vector<int32_t> tabs;
    const std::span<const ChatFolder> folders = folder_tabs();
    for (size_t i = 0; i < folders.size(); ++i) {
        // Keeps positions among all the tabs, which is what select_tab takes. With All chats,
        // archive, Work, saved messages and Home in the bar, the result is 0, 2, 4.
        if (folders[i].id != archive_folder_id && folders[i].id != saved_messages_folder_id)
            tabs.push_back(static_cast<int32_t>(i));
    }
    return tabs;
}

void select_tab(int32_t tab) {
    if (parts.folder_bar_top)
        parts.folder_bar_top->set(MUIA_FolderTabs_Tabs, tab);
}

void step_reply(BuiltinKey key) {
    const DialogIndex chat = gui_current_chat();
    const DialogIndex replying_in = gui_reply_chat();
    // Nothing happens while a message is being edited, or while the pending reply belongs to
    // another chat, so neither is disturbed.
    if (chat == no_dialog || input_editing() || (replying_in != no_dialog && replying_in != chat))
        return;
    const bool restricted = compose_restricted();
    // Where the user can write, the step starts from the message being replied to; elsewhere from
    // the one reached last, if it was in this chat. 0 means there is no starting point.
    int32_t from = restricted ? (state.reached_chat == chat ? state.reached_message : 0) : gui_reply_target(chat);
    ChatView& view = *parts.chat_view;
    int32_t found = 0;
    if (key == BuiltinKey::reply_previous) {
        found = view.call(MUIM_ChatView_NeighbourId, from, -1);
    } else {
        // Only the step to the previous message may begin without a starting point.
        if (from == 0)
            return;
        found = view.call(MUIM_ChatView_NeighbourId, from, 1);
        // Stepping on from the last message leaves the reply altogether, which is how the keys get
        // back to an ordinary message.
        if (found == 0) {
            state.reached_message = 0;
            if (gui_reply_target(chat) != 0)
                gui_reply_clear();
            return;
        }
    }
    if (found == 0)
        return;
    view.call(MUIM_ChatView_ScrollToMessage, found);
    state.reached_chat = chat;
    state.reached_message = found;
    // In a restricted chat the keys only scroll from message to message.
    if (restricted)
        return;
    // The view can reach a message that the message list does not return; then it is scrolled to
    // but no reply starts.
    if (const CVChatMsg* message = gui_msglist_lookup(chat, found))
        reply_wanted(chat, *message, {});
}

void switch_chat(BuiltinKey key) {
    if (!parts.chat_list)
        return;
    std::vector<ChatSwitcherEntry> entries;
    for (const DialogIndex chat : gui_recent_chats()) {
        // Recent chats that no longer have a row are left out, and so also drop out of the recent
        // list below.
        if (const ChatListRow* row = gui_chat_row(chat)) {
            const bool saved = row->has(RowFlag::saved_messages);
            entries.push_back({chat, row->peer_key,
                               saved ? std::string(cat_text(Text::shortcut_saved_messages)) : row->title.str(), saved});
        }
    }
    if (entries.size() < 2)
        return;
    // Forwards starts at the second entry, backwards at the last: with five chats these are 1 and
    // 4.
    const int32_t start = key == BuiltinKey::switch_chat ? 1 : static_cast<int32_t>(entries.size()) - 1;
    const int32_t chosen = ChatSwitcher_Open(*parts.chat_list, entries, start);
    std::vector<DialogIndex> kept;
    for (const ChatSwitcherEntry& entry : entries)
        kept.push_back(entry.chat_id);
    // Stored even when nothing was chosen. It is built from the entries as they stand after the
    // switcher has closed.
    gui_recent_chats_replace(kept);
    if (chosen >= 0 && chosen < std::ssize(entries) && !gui_is_current_chat(entries[chosen].chat_id))
        gui_select_chat(entries[chosen].chat_id);
}

void run_builtin(BuiltinKey key) {
    // A code that matches none of the cases does nothing.
    switch (key) {
    case BuiltinKey::reply_previous:
    case BuiltinKey::reply_next:
        return step_reply(key);
    case BuiltinKey::attach:
        // The button's id is sent only if something handles it at the moment.
        if (gui_current_chat() != no_dialog && !compose_restricted() && app_handles(RID_ATTACH_BUTTON))
            app_return_id(RID_ATTACH_BUTTON);
        return;
    case BuiltinKey::switch_chat:
    case BuiltinKey::switch_chat_back:
        return switch_chat(key);
    case BuiltinKey::show_shortcuts:
        return gui_shortcuts_window_toggle();
    }
}

/// Beside "All chats" and the two that the program adds.
bool user_has_folders() {
    return std::ranges::any_of(folder_tabs(), [](const ChatFolder& folder) {
        return folder.id != ChatFolder::all_chats_id && folder.id != archive_folder_id
               && folder.id != saved_messages_folder_id;
    });
}

Outcome open_pinned_chat(int32_t number) {
    // Declines exactly when open_folder may accept, so one key can be bound to both: it opens
    // folders for users who have them and pinned chats for the others.
    if (user_has_folders())
        return Outcome::next;
    const ChatListRow* row = parts.chat_list->call(MUIM_ChatList_GetShownRow, number);
    if (!row || !row->has(RowFlag::pinned))
        return Outcome::next;
    // If the pinned chat is already open nothing changes, but the key still counts as used.
    if (!gui_is_current_chat(row->id))
        parts.chat_list->set(MUIA_ChatList_ActiveChat, row->id);
    return Outcome::done;
}

Outcome open_folder(int32_t number) {
    const std::vector<int32_t> folders = real_folders();
    if (!user_has_folders() || folders.empty())
        return Outcome::next;
    // Numbers past the end go to the last folder: with four places, 6 becomes 3. That is also how
    // last_folder works, by passing a number as large as the limit.
    select_tab(folders[static_cast<size_t>(std::min<int32_t>(number, static_cast<int32_t>(folders.size()) - 1))]);
    return Outcome::done;
}

Outcome step_folder(int step) {
    const std::vector<int32_t> folders = real_folders();
    const auto shown = std::ranges::find(folders, selected_folder_tab());
    // The archive and saved messages tabs are not among these folders, so from there a step has no
    // starting place and the key passes on.
    if (!user_has_folders() || shown == folders.end())
        return Outcome::next;
    const auto index = (shown - folders.begin()) + step;
    // No wrapping round: with tabs 0, 2, 4 and tab 2 shown, one step on selects tab 4, and a
    // further one passes the key on.
    if (index < 0 || index >= std::ssize(folders))
        return Outcome::next;
    select_tab(folders[static_cast<size_t>(index)]);
    return Outcome::done;
}

Outcome show_archive() {
    const std::span<const ChatFolder> folders = folder_tabs();
    for (size_t i = 0; i < folders.size(); ++i) {
        if (folders[i].id == archive_folder_id) {
            select_tab(static_cast<int32_t>(i));
            return Outcome::done;
        }
    }
    // Without an archive tab the chat list itself is told to show the archive.
    parts.chat_list->set(MUIA_ChatList_ShowArchive, true);
    return Outcome::done;
}

Outcome mark_chat_read() {
    ChatListRow* row = parts.chat_list->call(MUIM_ChatList_RowAtPointer);
    // The chat under the pointer comes first; the open chat is the fallback.
    if (!row)
        row = gui_current_row();
    if (!row)
        return Outcome::next;
    // A chat with nothing unread needs no request, yet the key still counts as used.
    if (row->unread_count > 0 || row->unread_mentions > 0 || row->has(RowFlag::marked_unread))
        gui_read_chat(*row);
    return Outcome::done;
}

Outcome archive_chat_under_pointer() {
    const ChatListRow* row = parts.chat_list->call(MUIM_ChatList_RowAtPointer);
    // Unlike mark_chat_read this has no fallback to the open chat, so a chat is archived only when
    // the pointer is on it.
    if (!row || row->has(RowFlag::saved_messages) || !gui_has_worker())
        return Outcome::next;
    // Works as a toggle: an archived chat is taken out again.
    session.send(ArchiveChat{.chat = row->id, .archived = !row->has(RowFlag::archived)});
    return Outcome::done;
}

Outcome send_or_schedule(HotkeyAction action) {
    const ChatListRow* row = gui_current_row();
    if (!row || input_editing() || compose_restricted() || !gui_has_worker())
        return Outcome::next;
    const bool own_chat = row->has(RowFlag::saved_messages);
    if (action == HotkeyAction::schedule) {
        // The hook can be unset; calling it then is avoided and the key passes on.
        if (!schedule_requested)
            return Outcome::next;
        schedule_requested(row->id, own_chat);
        return Outcome::done;
    }
    // Only scheduling applies in the saved messages chat; a silent send is declined there.
    if (own_chat)
        return Outcome::next;
    // Set before the send id is raised, so that the options are in place when the message is sent.
    gui_set_send_options({.silent = true});
    app_return_id(RID_SEND_MESSAGE);
    return Outcome::done;
}

Outcome search_messages() {
    // The recent actions stand in place of the chat: their own search row is meant then.
    if (recent_actions_shown() && app_handles(RID_ADMINLOG_SEARCH_TOGGLE)) {
        app_return_id(RID_ADMINLOG_SEARCH_TOGGLE);
        return Outcome::done;
    }
    if (gui_current_chat() != no_dialog && app_handles(RID_MENU_SEARCH_IN_CHAT)) {
        app_return_id(RID_MENU_SEARCH_IN_CHAT);
        return Outcome::done;
    }
    // With no search for an open chat available, the cursor goes to the search field of the chat
    // list.
    parts.win_main->set(MUIA_Window_ActiveObject, parts.chat_search_field);
    return Outcome::done;
}

Outcome run_action(HotkeyAction action) {
    using enum HotkeyAction;
    // Gives an action's place in its run, counted from 0. It relies on the actions of a run having
    // consecutive values in HotkeyAction.
    const auto number = [action](HotkeyAction first) {
        return static_cast<int32_t>(action) - static_cast<int32_t>(first);
    };
    switch (action) {
    // Closing is treated like minimizing: the program is iconified and goes on running; only quit
    // ends it.
    case close_window:
    case minimize:
        mui::application().set(MUIA_Application_Iconified, true);
        return Outcome::done;
    case lock:
        if (!gui_passcode_set())
            return Outcome::next;
        gui_lock_now();
        return Outcome::done;
    case quit:
        mui::application().call(MUIM_Application_ReturnID, MUIV_Application_ReturnID_Quit);
        return Outcome::done;
    case search:
        return search_messages();
    case previous_chat:
    case next_chat:
    case first_chat:
    case last_chat: {
        // Must stand in the same order as the four actions from previous_chat to last_chat, since
        // their distance from previous_chat picks the step.
        constexpr SelectStep steps[] = {SelectStep::previous, SelectStep::next, SelectStep::first, SelectStep::last};
        parts.chat_list->call(MUIM_ChatList_SelectStep, steps[number(previous_chat)]);
        return Outcome::done;
    }
    case saved_messages:
        app_return_id(RID_MENU_SAVED_MESSAGES);
        return Outcome::done;
    case all_chats_folder:
    case last_folder:
        // 0 is the first of the user's folders; the maximum count is cut down to the last existing
        // one in open_folder.
        return open_folder(action == last_folder ? static_cast<int32_t>(FolderList::most_folders) : 0);
    case next_folder:
    case previous_folder:
        return step_folder(action == next_folder ? 1 : -1);
    case archived_chats:
        return show_archive();
    case contacts:
        side_menu_contacts();
        return Outcome::done;
    case mark_read:
        return mark_chat_read();
    case archive_chat:
        return archive_chat_under_pointer();
    case scheduled_messages:
        if (gui_current_chat() == no_dialog || compose_restricted() || !app_handles(RID_SCHEDULED_BUTTON))
            return Outcome::next;
        app_return_id(RID_SCHEDULED_BUTTON);
        return Outcome::done;
    case chat_menu:
        if (gui_current_chat() != no_dialog)
            parts.chat_list->call(MUIM_ChatList_OpenChatMenu, gui_current_chat());
        return Outcome::done;
    case silent_send:
    case schedule:
        return send_or_schedule(action);
    case stash_message:
        return stash_swap_wanted() ? Outcome::done : Outcome::next;
    case none:
        return Outcome::next;
    default:
        break;
    }
    // The numbered actions are tested as ranges after the switch, whose default lets them through.
    if (action >= pinned_chat_1 && action <= pinned_chat_8)
        return open_pinned_chat(number(pinned_chat_1));
    // Place 0 is all_chats_folder, so folder_1 goes to place 1.
    if (action >= folder_1 && action <= folder_6)
        return open_folder(number(folder_1) + 1);
    return Outcome::next;
}

void take_shortcut() {
    // Comes before everything else, so neither the built-in keys nor the bound actions run while
    // the program is locked.
    if (gui_is_locked())
        return;
    const Hotkey key = parts.main_key_capture->get(MUIA_KeyCapture_Key);
    // This qualifier marks a code from BuiltinKey in place of a real key, so it is not looked up
    // among the bindings.
    if (key.qualifier == 0xFFFF)
        return run_builtin(static_cast<BuiltinKey>(key.key));
    // Tries the actions bound to the key one after another, until one reports done or none are
    // left. A key with both pinned_chat_1 and folder_1 first tries one, which declines if it does
    // not fit the user's folders, and then the other.
    for (int n = 0;; ++n) {
        const HotkeyAction action = hotkey_action_for_key(key, n);
        if (action == HotkeyAction::none || run_action(action) == Outcome::done)
            return;
    }
}

void connect_key_capture(const MainWindow& window) {
    parts = {.win_main = window.win_main,
             .main_key_capture = window.main_key_capture,
             .folder_bar_top = window.folder_bar_top,
             .chat_search_field = window.chat_search_field,
             .chat_list = window.chat_list,
             .chat_view = window.chat_view};
    parts.main_key_capture->on(MUIA_KeyCapture_Triggered, raises(RID_MAIN_SHORTCUT));
}

} // namespace

void register_shortcuts(Registry& app) {
    app.owns(state);
    app.owns(parts);
    register_shortcuts_window(app);
    on_main_window(app, connect_key_capture);
    app.on_id(RID_MAIN_SHORTCUT, take_shortcut);
    app.on_id(RID_SHORTCUTS_CLOSE, [] { gui_shortcuts_window_close(); });
    app.on(chat_opened, [](DialogIndex chat) {
        // Opening another chat forgets the message reached by the reply keys; opening the same one
        // again keeps the place.
        if (chat != state.reached_chat)
            state = {};
    });
}
