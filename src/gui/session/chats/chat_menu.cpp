// The entries of a chat's context menu, and dragging pinned chats. The list changes when the worker has answered.

#include "core/service_results.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/refusals.h"
#include "gui/session/chats/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "texts/chats.h"
#include "worker/protocol/records/chat_settings.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t most_reordered_chats = 100;
constexpr size_t most_unanswered_orders = 64;

/// A dragged order, sent and not yet answered.
struct SentOrder {
    int32_t tag = 0;
    bool in_archive = false;
    std::vector<DialogIndex> order;
};

/// The pinned chats of the main list (0) and of the archive (1), in the order the service holds as far as known; and
/// the orders sent since, oldest first, each answered under its own tag.
struct PinnedOrders {
    std::array<std::vector<DialogIndex>, 2> known;
    std::vector<SentOrder> sent;
    int32_t last_tag = 0;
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

/// The known order stays what the service holds until it has taken the new one.
void save_pinned_order() {
    if (save_folder_pins())
        return;
    const bool in_archive = list().get(MUIA_ChatList_ShowArchive);
    DialogIndexList order{.dialogs = shown_pins(in_archive)};
    const int32_t tag = ++pins.last_tag;
    if (pins.sent.size() >= most_unanswered_orders)
        pins.sent.erase(pins.sent.begin());
    pins.sent.push_back({.tag = tag, .in_archive = in_archive, .order = order.dialogs});
    gui_send_cmd_block(WCMD_REORDER_PINNED, in_archive, tag, attach(std::move(order)));
}

/// The list takes the order that the service holds again, if it still shows the same chats pinned.
void restore_pinned_order(bool in_archive) {
    const std::vector<DialogIndex>& order = pins.known[in_archive];
    if (!same_chats(order, shown_pins(in_archive)))
        return;
    // Each goes to the top of the list, so the first is put there last.
    for (auto chat = order.rbegin(); chat != order.rend(); ++chat)
        list().call(MUIM_ChatList_SetPinned, *chat, true);
}

/// The answer to one dragged order: the orders sent before it were answered before it. A refused order is put back
/// unless a later one of its block waits for its answer, which then decides; without an answer the service may hold
/// it, so the list keeps it.
void take_order_answer(PinnedOrderSaved& answer) {
    const auto mine = std::ranges::find(pins.sent, answer.tag, &SentOrder::tag);
    if (mine == pins.sent.end())
        return;
    const SentOrder sent = *mine;
    pins.sent.erase(pins.sent.begin(), mine + 1);
    if (answer.rc == API_OK || answer.rc == API_ERR_TRANSPORT)
        pins.known[sent.in_archive] = sent.order;
    if (answer.rc == API_OK)
        return;
    const bool later_waits =
        std::ranges::any_of(pins.sent, [&](const SentOrder& later) { return later.in_archive == sent.in_archive; });
    if (answer.rc != API_ERR_TRANSPORT && !later_waits)
        restore_pinned_order(sent.in_archive);
    gui_tell_refusal(main_window().win_main, cat_text(Text::pinned_order_title), answer.rc, answer.error,
                     cat_text(Text::pinned_order_refused), cat_text(Text::pinned_order_unanswered));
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
    app.on<PinnedOrderSaved>(take_order_answer);
    app.on_batch_end(Rank::first, follow_pins);
}
