/*
 * Holds a list of records for each chat and provides the searches and bulk changes on them.
 * `gui_msglist_get` makes a missing list, while the searches only look at lists that exist.
 * Changes to a file's state walk through all chats, since several messages can carry the same
 * file, and report back just for the chat the caller names. A list's `kind` comes from its
 * arriving chat row, and the search without a chat relies on it.
 */
#include "gui/session/messages/message_lists.h"

#include "gui/app/registry.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/parts.h"

#include <algorithm>

namespace {

constexpr DialogIndex highest_chat = 0xFFFF;

// A map leaves its elements where they are when others are added, so pointers to a list, as in
// `FoundMessage`, stay valid.
std::map<DialogIndex, ChatMsgList> lists;

std::optional<FoundMessage> find_in(DialogIndex chat, ChatMsgList& list, int32_t message_id) {
    // Goes from the newest record to the oldest. The test comes before the decrement takes effect,
    // so three records give positions 2, 1, 0 and an empty list gives none, without the unsigned
    // index wrapping round into the loop.
    for (size_t position = list.records.size(); position-- > 0;) {
        if (list.records[position]->id == message_id)
            return FoundMessage{chat, &list, position};
    }
    return std::nullopt;
}

/// Says whether one of the changed records is in `watched`.
template <typename Change>
bool change_records_with(DocumentKey file, DialogIndex watched, Change change) {
    bool watched_changed = false;
    for (auto& [chat, list] : lists) {
        for (const MessageRecord& record : list.records) {
            // A key of 0 matches no record, even one whose own `doc_key` is 0.
            if (file == 0 || record->doc_key != file)
                continue;
            change(*record);
            // Counts a match even if the values were the same before. The loop goes on, because
            // the other chats need the change too.
            watched_changed |= chat == watched;
        }
    }
    return watched_changed;
}

} // namespace

void register_message_lists(Registry& app) {
    app.owns(lists);
    // Makes the list if there is none yet. `gui_msglist_find` needs the kind to skip channels, and
    // `gui_request_view_counts` to recognise them.
    app.on(row_arriving, [](ChatListRow& row) {
        if (ChatMsgList* list = gui_msglist_get(row.id))
            list->kind = row.kind;
    });
}

ChatMsgList* gui_msglist_get(DialogIndex chat) {
    // Index 65535 still gets a list; 65536 and negative ones give null.
    return chat >= 0 && chat <= highest_chat ? &lists[chat] : nullptr;
}

std::vector<DialogIndex> gui_msglist_loaded_chats() {
    std::vector<DialogIndex> chats;
    for (const auto& [chat, list] : lists) {
        if (list.history_loaded)
            chats.push_back(chat);
    }
    return chats;
}

bool gui_list_is_active(DialogIndex chat) {
    // Uses `find`, since `lists[chat]` would make a list just by asking.
    const auto found = lists.find(chat);
    return found != lists.end() && found->second.held;
}

MessageRecord gui_msglist_append(ChatMsgList& list, MessageRecord record) {
    MessageRecord dropped;
    if (list.is_full()) {
        // A full list of 1000 stays at 1000: the oldest record goes out to the caller, who keeps
        // it until the view has been refreshed. Positions found earlier are then one too high.
        dropped = std::move(list.records.front());
        list.records.erase(list.records.begin());
        // The chat now has an older message than the first one listed.
        list.at_beginning = false;
    }
    list.records.push_back(std::move(record));
    return dropped;
}

std::optional<FoundMessage> gui_msglist_find(DialogIndex chat, int32_t message_id) {
    if (message_id == 0)
        return std::nullopt;
    if (chat >= 0) {
        const auto list = lists.find(chat);
        return list != lists.end() ? find_in(chat, list->second, message_id) : std::nullopt;
    }
    for (auto& [candidate, list] : lists) {
        // Channels number their messages on their own, so the same id there can be another
        // message. A list whose kind is still `none` is searched.
        if (list.kind == PeerKind::channel)
            continue;
        if (const auto found = find_in(candidate, list, message_id))
            return found;
    }
    return std::nullopt;
}

CVChatMsg* gui_msglist_lookup(DialogIndex chat, int32_t message_id) {
    const auto found = gui_msglist_find(chat, message_id);
    return found ? found->record().get() : nullptr;
}

// Goes by ascending chat index and, within a chat, from the oldest record. The position holds only
// until records are added or removed before it.
std::optional<FoundMessage> gui_msglist_find_if(const std::function<bool(const CVChatMsg&)>& matches) {
    for (auto& [chat, list] : lists) {
        for (size_t position = 0; position < list.records.size(); ++position) {
            if (matches(*list.records[position]))
                return FoundMessage{chat, &list, position};
        }
    }
    return std::nullopt;
}

CVChatMsg* gui_msglist_find_media(DocumentKey file) {
    const auto found = gui_msglist_find_if([file](const CVChatMsg& message) { return message.doc_key == file; });
    return found && file != 0 ? found->record().get() : nullptr;
}

bool gui_msglist_set_download(DocumentKey file, DownloadState state, uint8_t percent, DialogIndex chat) {
    return change_records_with(file, chat, [&](CVChatMsg& message) {
        message.doc_state = state;
        message.doc_progress = percent;
    });
}

std::vector<CVChatMsg*> gui_msglist_set_download_waits(DocumentKey file, bool waits, DialogIndex chat) {
    std::vector<CVChatMsg*> changed;
    for (auto& [list_chat, list] : lists) {
        for (const MessageRecord& record : list.records) {
            // With `waits` true, a record that is downloading gets the mark and one in another
            // state loses it; with false, all with the file lose it. Records already right are
            // passed over, so the result names real changes only.
            const bool shown = waits && record->doc_state == DownloadState::downloading;
            if (file == 0 || record->doc_key != file || record->doc_waits == shown)
                continue;
            record->doc_waits = shown;
            if (list_chat == chat)
                changed.push_back(record.get());
        }
    }
    return changed;
}

bool gui_msglist_set_playback(DocumentKey file, PlaybackState state, uint32_t position, DialogIndex chat) {
    return change_records_with(file, chat, [&](CVChatMsg& message) {
        message.playback_state = state;
        message.playback_position = position;
    });
}

bool gui_flag_pinned(DialogIndex chat, std::span<const int32_t> ids, int32_t bound) {
    const ChatMsgList* list = gui_msglist_get(chat);
    if (!list)
        return false;
    bool changed = false;
    for (const MessageRecord& record : list->records) {
        const bool pinned = std::ranges::find(ids, record->id) != ids.end();
        // With ids 40 and 70 and a bound of 50, messages 40 and 70 become pinned, 60 becomes
        // unpinned, and 45 stays as it is because it lies below the bound.
        if (!pinned && record->id < bound)
            continue;
        changed |= record->flags.has(MessageFlag::pinned) != pinned;
        record->flags.set(MessageFlag::pinned, pinned);
    }
    return changed;
}

// Copies nothing: the reference is to the record itself or to the message the hook gave, and lasts
// no longer than that.
const CVChatMsg& gui_copy_message_for_edit(DialogIndex chat, const CVChatMsg& record) {
    const CVChatMsg* original = untranslated_message(chat, record);
    return original ? *original : record;
}
