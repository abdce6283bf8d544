// What the message view learns from the open chat's row.

#include "gui/chat/view/chat_view.h"
#include "gui/kit/chat_rights.h"
#include "gui/session/account/account.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "texts/chats.h"

namespace {

bool shows_names(const ChatListRow& chat) {
    return !chat.is_user() || chat.has(RowFlag::saved_messages) || chat.has(RowFlag2::saved_subchat);
}

Flags<ChatViewFlag> view_flags(const ChatListRow& chat) {
    const bool is_channel = chat.kind == PeerKind::channel;
    Flags<ChatViewFlag> flags;
    flags.set(ChatViewFlag::can_delete, !is_channel || chat.has(RowFlag::can_delete_others));
    flags.set(ChatViewFlag::edit_any_time, chat.has(RowFlag::saved_messages));
    flags.set(ChatViewFlag::can_pin, chat.is_user() || chat.has(RowFlag::can_pin));
    flags.set(ChatViewFlag::can_write, gui_chat_can_write(chat));
    flags.set(ChatViewFlag::channel, is_channel);
    return flags;
}

/// A topic begins with the line about its creation, which has the topic's id.
int32_t undeletable_message(const ChatListRow& chat) {
    return chat.has(RowFlag::thread_view) && chat.has(RowFlag2::topic) ? chat.thread_id : 0;
}

/// A history that has not come yet is no empty chat: it is on its way, or waits for the connection. After a refusal
/// there is nothing to say here.
std::string history_sign(const ChatListRow& chat) {
    const ChatMsgList* list = gui_msglist_get(chat.id);
    if (!list || list->history_loaded)
        return {};
    if (!gui_is_connected())
        return format_text("\x02%s", cat_text(Text::connecting));
    return list->history_pending ? format_text("\x02%s", cat_text(Text::loading)) : std::string();
}

std::string empty_chat_text(const ChatListRow& chat) {
    if (std::string sign = history_sign(chat); !sign.empty())
        return sign;
    if (!chat.has(RowFlag::direct_messages))
        return {};
    const std::string title = format_text("\x01%s\x01", chat.title);
    if (chat.message_price > 0)
        return cat_format(Text::direct_message_price, title, chat.message_price);
    return cat_format(Text::direct_message_hint, title);
}

} // namespace

void describe_chat_to_view(const ChatListRow* row) {
    ChatView& view = *main_window().chat_view;
    view.set(MUIA_ChatView_ShowNames, !row || shows_names(*row));
    view.set(MUIA_ChatView_ReadMaxId, row ? row->read_outbox_max_id : 0);
    view.set(MUIA_ChatView_NoDeleteId, row ? undeletable_message(*row) : 0);
    view.set(MUIA_ChatView_Flags, row ? view_flags(*row) : Flags<ChatViewFlag>{});
    view.set(MUIA_ChatView_EmptyText, row ? empty_chat_text(*row) : "");
}
