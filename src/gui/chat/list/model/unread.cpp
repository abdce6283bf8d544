#include "gui/chat/list/model/unread.h"

#include "gui/chat/list/matching.h"
#include "gui/chat/list/model/list_state.h"

namespace {

/// What no list shows cannot be read there either, so it must not count.
bool is_counted(const ChatListRow& row) {
    return is_unread(row) && !row.has(RowFlag::thread_view) && !is_unjoined_channel(row);
}

bool belongs_to(const ChatListRow& row, const ChatFolder* folder, UnixTime now) {
    if (!folder)
        return !row.has(RowFlag::archived);
    switch (folder->id) {
    case ChatFolder::all_chats_id:
        return !row.flags.has_any({RowFlag::archived, RowFlag::saved_messages});
    case archive_folder_id:
        return row.has(RowFlag::archived);
    case saved_messages_folder_id:
        return row.has(RowFlag::saved_messages);
    default:
        return matches_folder(row, *folder, now);
    }
}

} // namespace

std::vector<ChatListRow*> unread_chats(const RowStore& store, const ChatFolder* folder) {
    const UnixTime now = time_now();
    std::vector<ChatListRow*> chats;
    for (const auto& row : store) {
        if (is_counted(*row) && belongs_to(*row, folder, now))
            chats.push_back(row.get());
    }
    return chats;
}

UnreadCount count_unread_chats(const RowStore& store, const ChatFolder* folder) {
    const std::vector<ChatListRow*> chats = unread_chats(store, folder);
    const auto is_muted = [now = time_now()](const ChatListRow* row) { return row->is_muted(now); };
    return {static_cast<int32_t>(chats.size()), !chats.empty() && std::all_of(chats.begin(), chats.end(), is_muted)};
}

UnreadCount count_unread_messages(const RowStore& store) {
    const UnixTime now = time_now();
    int64_t total = 0;
    bool wants_attention = false;
    for (const auto& row : store) {
        if (!is_counted(*row))
            continue;
        total += int64_t{std::max(row->unread_count, 0)} + (row->has(RowFlag::marked_unread) ? 1 : 0);
        wants_attention = wants_attention || (!row->is_muted(now) && !row->has(RowFlag::archived));
    }
    return {static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)), total > 0 && !wants_attention};
}
