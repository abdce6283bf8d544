// The entries of a chat's context menu, and dragging pinned chats. The list changes when the worker has answered.

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/kit/confirmations.h"
#include "gui/session/chats/parts.h"
#include "gui/session/shell/main_window_access.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t most_reordered_chats = 100;

/// The pinned chats of the main list (0) and of the archive (1), in the order the service holds as far as known.
struct PinnedOrders {
    std::array<std::vector<DialogIndex>, 2> known;
    std::vector<DialogIndex> before_last_save; ///< What `known` was before the order last sent.
    size_t last_saved = 0;                     ///< The block of that order.
};

PinnedOrders pins;

ChatList& list() {
    return *main_window().chat_list;
}

/// Resets the attribute, and calls `act` with the chat and the action if there is both.
template <typename Action, typename Function>
void carry_out(mui::Attribute<Action> attribute, Function act) {
    const Action action = list().get(attribute);
    list().set_quietly(attribute, Action{});
    ChatListRow* row = gui_chat_row(list().get(MUIA_ChatList_MenuChat));
    if (row && action != Action{})
        act(*row, action);
}

void pin_chat(const ChatListRow& chat, PinAction action) {
    if (real_folder_shown())
        pin_in_folder(chat.peer_key, action == PinAction::pin);
    else
        gui_send_cmd(WCMD_PIN_DIALOG, chat.id, action == PinAction::pin);
}

void archive_chat(const ChatListRow& chat, ArchiveAction action) {
    gui_send_cmd(WCMD_ARCHIVE_DIALOG, chat.id, action == ArchiveAction::archive);
}

void mute_chat(const ChatListRow& chat, MuteAction action) {
    gui_send_cmd(WCMD_MUTE_DIALOG, chat.id, action == MuteAction::mute);
}

/// The unread mark shows when the worker says that the service has it.
void mark_chat(ChatListRow& chat, ReadAction action) {
    if (action == ReadAction::mark_read)
        read_wanted(chat.id);
    else
        gui_send_cmd1(WCMD_MARK_UNREAD, chat.id);
}

void delete_chat(const ChatListRow& chat, bool) {
    if (chat.has(RowFlag::saved_messages) || !gui_has_worker())
        return;
    if (const auto choice = gui_confirm_delete_chat(main_window().win_main, chat))
        gui_send_cmd(WCMD_DELETE_CHAT, chat.id, *choice);
}

void change_folder(const ChatListRow& chat, FolderAction action) {
    set_in_folder(action.folder_index, chat.peer_key, action.kind == FolderAction::Kind::add);
}

/// The pinned chats of a block as the list shows them.
std::vector<DialogIndex> shown_pins(bool in_archive) {
    std::vector<DialogIndex> order;
    for (const ChatListRow* row : gui_chat_rows()) {
        const bool is_in_block = row->has(RowFlag::pinned) && row->has(RowFlag::archived) == in_archive;
        if (is_in_block && order.size() < most_reordered_chats)
            order.push_back(row->id);
    }
    return order;
}

bool same_chats(std::vector<DialogIndex> one, std::vector<DialogIndex> other) {
    std::ranges::sort(one);
    std::ranges::sort(other);
    return one == other;
}

/// After the worker's events: the service's events pin and unpin chats but never reorder the same pinned ones, so
/// an unchanged set keeps the known order, also while a drag is under way.
void follow_pins() {
    for (const bool in_archive : {false, true}) {
        std::vector<DialogIndex> shown = shown_pins(in_archive);
        std::vector<DialogIndex>& known = pins.known[in_archive];
        if (!same_chats(shown, known))
            known = std::move(shown);
    }
}

void save_pinned_order() {
    if (save_folder_pins())
        return;
    const bool in_archive = list().get(MUIA_ChatList_ShowArchive);
    DialogIndexList order{.dialogs = shown_pins(in_archive)};
    pins.before_last_save = std::exchange(pins.known[in_archive], order.dialogs);
    pins.last_saved = in_archive;
    gui_send_cmd_block(WCMD_REORDER_PINNED, in_archive, 0, attach(std::move(order)));
}

template <typename Action, typename Function>
void add_entry(Registry& app, ReturnId id, mui::Attribute<Action> attribute, Function act) {
    app.on_build(Rank::main_window_parts, [=] { list().on(attribute, raises(id)); });
    app.on_id(id, [=] { carry_out(attribute, act); });
}

} // namespace

void register_chat_menu(Registry& app) {
    add_entry(app, RID_CHAT_PIN, MUIA_ChatList_PinChat, pin_chat);
    add_entry(app, RID_CHAT_ARCHIVE, MUIA_ChatList_ArchiveChat, archive_chat);
    add_entry(app, RID_CHAT_MUTE, MUIA_ChatList_MuteChat, mute_chat);
    add_entry(app, RID_CHAT_READ_TOGGLE, MUIA_ChatList_UnreadToggle, mark_chat);
    add_entry(app, RID_CHAT_DELETE, MUIA_ChatList_DeleteChat, delete_chat);
    add_entry(app, RID_CHAT_FOLDER_ACTION, MUIA_ChatList_FolderAction, change_folder);

    app.on_build(Rank::main_window_parts, [] { list().on(MUIA_ChatList_Reordered, raises(RID_PINNED_REORDERED)); });
    app.on_id(RID_PINNED_REORDERED, save_pinned_order);
    app.on_batch_end(Rank::first, follow_pins);
}

void restore_pinned_order() {
    const bool in_archive = pins.last_saved != 0;
    const std::vector<DialogIndex>& order = pins.before_last_save;
    if (!same_chats(order, shown_pins(in_archive)))
        return;
    // Each goes to the top of the list, so the first is put there last.
    for (auto chat = order.rbegin(); chat != order.rend(); ++chat)
        list().call(MUIM_ChatList_SetPinned, *chat, true);
    pins.known[in_archive] = order;
}
