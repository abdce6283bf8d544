/*
 * Answers questions about a list's state that take more than a field or two: which rows count as
 * pinned, found, selected or under the cursor, and where a row lies. Nothing is changed here, and
 * the answers about indexes hold only for an up-to-date layout.
 */
#include "gui/chat/list/model/list_state.h"

#include "gui/chat/list/matching.h"

#include <algorithm>

bool ListState::shows_subchats() const {
    return mode == ChatListMode::info_panel && profile && profile->has(RowFlag::saved_messages)
           && !profile->has(RowFlag::self) && profile->member_count != without_subchats;
}

int32_t ListState::found_message_count() const {
    // The total may lag behind the loaded rows or run ahead of them: 20 rows with a total of 134
    // give 134, with a total of 0 they give 20.
    return found_messages ? std::max(static_cast<int32_t>(found_messages->rows.size()), found_messages->total) : 0;
}

ChatFolder* ListState::custom_folder() const {
    return mode == ChatListMode::chats && filter.empty() && folder && is_custom_folder(*folder) ? folder : nullptr;
}

bool ListState::is_pinned_here(const ChatListRow& row) const {
    const ChatFolder* custom = custom_folder();
    return custom ? is_pinned_in(*custom, row.peer_key) : row.has(RowFlag::pinned);
}

bool ListState::is_found_chat(const ChatListRow& row) const {
    // Compares addresses, not ids, as the same chat can also be a row of the store.
    return std::any_of(found_chats.begin(), found_chats.end(),
                       [&](const ChatListRow& found) { return &found == &row; });
}

bool ListState::is_selected(int index) const {
    if (shown.is_result(index))
        return selected_result == index - *shown.first_result;
    const ChatListRow& row = *shown.row(index);
    if (row.has(RowFlag2::saved_subchat) && highlight_peer != 0 && row.peer_key == highlight_peer)
        return true;
    const bool marks_active_chat = mode == ChatListMode::chats || mode == ChatListMode::short_list;
    // A selected result takes the mark away from the active chat.
    return marks_active_chat && !selected_result && row.id == active_chat;
}

bool ListState::is_under_cursor(int index) const {
    const ChatListRow* row = shown.row(index);
    return has_keyboard && row && cursor_row == row->id;
}

Rect ListState::row_box(int index) const {
    const ShownRows::Entry& entry = shown.entries[index];
    // With a head of 40, a scroll offset of 100 and an entry at 200, the row lies at 140.
    return {0, rows_top() + entry.top, size.width - index_bar_width(), entry.height};
}
