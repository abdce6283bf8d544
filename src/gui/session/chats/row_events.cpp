// What the worker reports about single chats of the list.

#include "base/ascii.h"
#include "core/service_results.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/list/status_texts.h"
#include "gui/kit/refusals.h"
#include "gui/session/account/account.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/chat_list.h"
#include "texts/chats.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/chat_info.h"

namespace {

constexpr std::pair<ChatAction, TextId> action_texts[] = {
    {ChatAction::typing, Text::action_typing},       {ChatAction::voice, Text::action_recording_voice},
    {ChatAction::photo, Text::action_sending_photo}, {ChatAction::video, Text::action_sending_video},
    {ChatAction::file, Text::action_sending_file},   {ChatAction::sticker, Text::action_choosing_sticker},
};

ChatList& list() {
    return *main_window().chat_list;
}

void take_changed_row(WorkerMsg& event) {
    std::unique_ptr<ChatListRow> row = event.data.take<ChatListRow>();
    if (!row)
        return;
    const DialogIndex chat = row->id;
    const ChatListRow* known = gui_chat_row(chat);
    const bool forum_changed = known && known->has(RowFlag2::forum) != row->has(RowFlag2::forum);
    gui_store_row(std::move(row));
    if (forum_changed)
        chat_forum_changed(chat);
    chat_row_updated(chat);
}

void remove_chat(WorkerMsg& event) {
    list().call(MUIM_ChatList_RemoveRow, event.a);
    chat_removed(event.a);
    close_chat_windows(event.a);
}

void set_muted(WorkerMsg& event) {
    list().call(MUIM_ChatList_SetMuteUntil, event.a, event.b);
    chat_row_updated(event.a);
}

void set_marked_unread(WorkerMsg& event) {
    if (ChatListRow* row = gui_chat_row(event.a)) {
        row->flags.set(RowFlag::marked_unread, event.b != 0);
        gui_row_changed(*row);
    }
}

void set_auto_delete_period(WorkerMsg& event) {
    if (ChatListRow* row = gui_chat_row(event.a))
        row->ttl = event.b;
    chat_ttl_changed(event.a);
}

void explain_pin_limit(WorkerMsg& event) {
    Requester_Message(main_window().win_main, {}, cat_text(Text::chat_menu_pin),
                      format_text("*%s", cat_text(Text::button_ok)), "%s\n\n%s",
                      cat_format(Text::pin_limit_reached, event.a), cat_text(Text::pin_limit_advice));
}

struct ChatChangeTexts {
    TextId title;
    TextId refused;
    TextId unanswered = Text::chat_change_unanswered;
};

/// Deleting a group or channel for the account alone leaves it: the box takes the words of the menu's entry.
ChatChangeTexts delete_texts(const ChatListRow* chat, DeleteChatMode mode) {
    if (!chat || chat->is_user() || mode != DeleteChatMode::for_me)
        return {Text::chat_menu_delete, Text::delete_chat_failed};
    const TextId title = chat->kind == PeerKind::chat    ? Text::delete_and_leave
                         : chat->has(RowFlag::broadcast) ? Text::leave_channel
                                                         : Text::leave_group;
    return {title, Text::leave_chat_failed, Text::leave_chat_unanswered};
}

/// For a command and whether its b was set: pin or unpin, mute or unmute, into the archive or out of it; marking
/// unread. A deletion's b is its `DeleteChatMode`.
ChatChangeTexts chat_change_texts(DialogIndex chat, int32_t command, int32_t b) {
    const bool set = b != 0;
    switch (command) {
    case WCMD_PIN_DIALOG:
        return set ? ChatChangeTexts{Text::chat_menu_pin, Text::pin_chat_failed}
                   : ChatChangeTexts{Text::chat_menu_unpin, Text::unpin_chat_failed};
    case WCMD_ARCHIVE_DIALOG:
        return set ? ChatChangeTexts{Text::archive_chat, Text::archive_failed}
                   : ChatChangeTexts{Text::unarchive_chat, Text::unarchive_failed};
    case WCMD_MUTE_DIALOG:
        return set ? ChatChangeTexts{Text::mute_notifications, Text::mute_failed}
                   : ChatChangeTexts{Text::unmute_notifications, Text::unmute_failed};
    case WCMD_MARK_UNREAD:
        return {Text::chat_menu_mark_unread, Text::mark_unread_failed};
    default:
        return delete_texts(gui_chat_row(chat), static_cast<DeleteChatMode>(b));
    }
}

/// A refusal names the service's reason, or how long it asks to wait; without an answer, whether the change was made
/// is not known; one whose request never left was not made, for want of a connection.
void explain_chat_change_failure(WorkerMsg& event) {
    const auto [b, error] = split_once(event.text.view(), ' ');
    const auto [title, refused, unanswered] = chat_change_texts(event.a, event.b, leading_integer(b));
    gui_tell_refusal(main_window().win_main, cat_text(title), event.rc, error, cat_text(refused), cat_text(unanswered));
}

/// The profile's list keeps its rows by their place in the service's list, so the rows of a refused order are taken out
/// for those that the worker loads again to come in the service's order.
void drop_dragged_subchats() {
    ChatList& shown_in = *main_window().info_list;
    for (int32_t id = saved_subchat_row_base;; ++id) {
        const ChatListRow* row = shown_in.call(MUIM_ChatList_FindById, id);
        if (!row || !row->has(RowFlag2::saved_subchat))
            return;
        shown_in.call(MUIM_ChatList_RemoveRow, id);
    }
}

/// A change to the sub-chats of Saved Messages, made in the profile's list, which shows the service's list again.
void explain_subchat_failure(SubchatNotChanged& failure) {
    if (failure.change == SubchatChange::reorder && failure.rc != API_ERR_TRANSPORT)
        drop_dragged_subchats();
    const auto [title, refused] =
        failure.change == SubchatChange::pin     ? std::pair(Text::chat_menu_pin, Text::subchat_pin_refused)
        : failure.change == SubchatChange::unpin ? std::pair(Text::chat_menu_unpin, Text::subchat_unpin_refused)
                                                 : std::pair(Text::pinned_order_title, Text::subchat_order_refused);
    gui_tell_refusal(main_window().win_main, cat_text(title), failure.rc, failure.error, cat_text(refused),
                     cat_text(Text::subchat_change_unanswered));
}

/// Empty when the person has stopped.
std::string action_line(int32_t action, std::string_view name) {
    for (const auto& [known, text] : action_texts) {
        if (action == to_underlying(known))
            return name.empty() ? format_text("%s...", cat_text(text)) : format_text("%s %s...", name, cat_text(text));
    }
    return {};
}

void show_typing(WorkerMsg& event) {
    const std::string line = action_line(event.b, event.text);
    list().call(MUIM_ChatList_SetTyping, event.a, line);
    if (gui_is_current_chat(event.a))
        main_window().chat_header->set(MUIA_ChatList_ActionText, line);
}

void show_user_status(WorkerMsg& event) {
    const auto kind = static_cast<UserStatusKind>(event.b);
    const MainWindow& window = main_window();
    for (ChatList* shown_in : {window.chat_list, window.chat_header, window.info_list})
        shown_in->call(MUIM_ChatList_SetUserStatus, event.a, kind, event.rc);
    user_status_changed(event.a, kind, event.rc);
}

/// Without a connection, nobody is known to be online any more: the lists that show statuses say when each was seen.
/// A group's count of members online goes for good: it is no longer current once the connection is back, and shows
/// again when the worker has counted them anew.
void follow_connection(bool connected) {
    ChatList_StatusHearing().lost_at = connected ? std::nullopt : std::optional(time_now());
    const MainWindow& window = main_window();
    for (ChatList* shown_in : {window.chat_list, window.chat_header, window.info_list}) {
        if (shown_in && !connected && shown_in != window.chat_list)
            shown_in->call(MUIM_ChatList_SetOnlineCount, 0);
        if (shown_in)
            shown_in->call(MUIM_ChatList_Redraw);
    }
}

} // namespace

void register_row_events(Registry& app) {
    app.on_event(WEVT_DIALOG_ROW, take_changed_row);
    app.on_event(WEVT_DIALOG_GONE, remove_chat);
    app.on_event(WEVT_DIALOG_PINNED,
                 [](WorkerMsg& event) { list().call(MUIM_ChatList_SetPinned, event.a, event.b != 0); });
    app.on_event(WEVT_DIALOG_FLAGS,
                 [](WorkerMsg& event) { list().call(MUIM_ChatList_SetArchived, event.a, event.b != 0); });
    app.on_event(WEVT_MUTE_CHANGED, set_muted);
    app.on_event(WEVT_MARKED_UNREAD, set_marked_unread);
    app.on_event(WEVT_DIALOG_FIELD, set_auto_delete_period);
    app.on_event(WEVT_PIN_LIMIT, explain_pin_limit);
    app.on_event(WEVT_CHAT_CHANGE_FAILED, explain_chat_change_failure);
    app.on<SubchatNotChanged>(explain_subchat_failure);
    app.on_event(WEVT_TYPING, show_typing);
    app.on_event(WEVT_USER_STATUS, show_user_status);
    app.owns(ChatList_StatusHearing());
    app.on(connection_changed, follow_connection);
}
