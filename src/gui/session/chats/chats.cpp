#include "texts/chats.h"
#include "base/ascii.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/common/meta_texts.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/list/matching.h"
#include "gui/session/chats/parts.h"
#include "gui/session/shell/main_window_access.h"

namespace {

ChatList& list() {
    return *main_window().chat_list;
}

/// Threads are copies of their chat's row, and never stand for it.
template <typename Predicate>
ChatListRow* find_chat(Predicate matches) {
    for (ChatListRow* row : gui_chat_rows()) {
        if (!row->has(RowFlag::thread_view) && matches(*row))
            return row;
    }
    return nullptr;
}

} // namespace

void register_chats(Registry& app) {
    app.on_batch_begin(Rank::first, [] { ChatList_HoldRedraw(true); });
    app.on_batch_end(Rank::release_redraws, [] { ChatList_HoldRedraw(false); });
    register_current_chat(app);
    register_row_events(app);
    register_paging(app);
    register_chat_menu(app);
    register_list_search(app);
}

ChatListRow* gui_chat_row(DialogIndex chat) {
    return chat >= 0 ? list().call(MUIM_ChatList_FindById, chat) : nullptr;
}

std::vector<ChatListRow*> gui_chat_rows() {
    std::vector<ChatListRow*> rows;
    while (ChatListRow* row = list().call(MUIM_ChatList_GetByIndex, static_cast<int32_t>(rows.size())))
        rows.push_back(row);
    return rows;
}

ChatListRow* gui_saved_messages_row() {
    return find_chat([](const ChatListRow& row) { return row.has(RowFlag::saved_messages); });
}

ChatListRow* gui_find_row_by_link(std::string_view link) {
    if (link.size() > 1 && link.starts_with('@'))
        return find_chat([&](const ChatListRow& row) { return equals_ignoring_case(row.username, link.substr(1)); });
    if (!link.starts_with(user_link_prefix))
        return nullptr;
    const std::string_view id = link.substr(user_link_prefix.size());
    return find_chat([&](const ChatListRow& row) { return row.is_user() && row.id_text == id; });
}

void gui_store_row(std::unique_ptr<ChatListRow> row) {
    row_arriving(*row);
    ChatListRow* known = gui_chat_row(row->id);
    if (!known) {
        list().call(MUIM_ChatList_AddChats, std::move(row));
        return;
    }
    row->action_text = known->action_text;
    row->action_expiry = known->action_expiry;
    *known = *row;
    gui_row_changed(*known);
}

void gui_row_changed(const ChatListRow& row) {
    list().call(MUIM_ChatList_UpdateChat, row.id);
    if (gui_is_current_chat(row.id))
        gui_chatview_counters_update();
}

void gui_profile_row_update(ChatList& target, DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    target.call(MUIM_ChatList_SetProfile, row ? std::make_unique<ChatListRow>(*row) : nullptr);
}

void gui_row_set_draft(DialogIndex chat, std::string_view draft, UnixTime date) {
    ChatListRow* row = gui_chat_row(chat);
    if (!row)
        return;
    row->draft = draft;
    row->draft_date = draft.empty() ? 0 : date;
    gui_row_changed(*row);
}

void gui_read_chat(ChatListRow& row) {
    if (!is_unread(row))
        return;
    chat_read(row);
    row.flags.clear(RowFlag::marked_unread);
    row.unread_count = 0;
    gui_row_changed(row);
    gui_send_cmd1(WCMD_READ_HISTORY, row.id);
}

void gui_comments_button_text(ChatListRow& thread) {
    if (thread.has(RowFlag2::topic))
        return;
    const bool are_comments = thread.channel_post_id != 0;
    const int32_t count = thread.thread_value;
    if (count <= 0)
        thread.title = cat_text(are_comments ? Text::comments : Text::replies);
    else if (count == 1)
        thread.title = cat_format(are_comments ? Text::n_comment : Text::n_reply, "1");
    else
        thread.title = cat_format(are_comments ? Text::n_comments : Text::n_replies, meta_group_thousands(count));
}

void gui_set_forum_view_mode(DialogIndex forum, ForumView view) {
    ChatListRow* row = gui_chat_row(forum);
    const bool as_messages = view == ForumView::messages;
    if (!row || !row->has(RowFlag2::forum) || row->has(RowFlag2::forum_as_messages) == as_messages)
        return;
    row->flags2.set(RowFlag2::forum_as_messages, as_messages);
    gui_send_cmd(WCMD_FORUM_AS_MESSAGES, forum, as_messages);
}
