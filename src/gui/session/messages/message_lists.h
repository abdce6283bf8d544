#pragma once

// The loaded messages of every chat.
//
// The message view points into the list that it shows. Whoever takes a record out of a list keeps it alive until
// `gui_chatview_refresh` has run.

#include "gui/app/hook.h"
#include "worker/protocol/chat_message.h"

#include <functional>
#include <set>
#include <span>
#include <vector>

struct ChatListRow;

using MessageRecord = std::unique_ptr<CVChatMsg>;

struct ChatMsgList {
    static constexpr size_t most_records = 1000;

    std::vector<MessageRecord> records; ///< Oldest first.
    MessageRecord info_message;         ///< A bot's description, shown above the start of the history.
    PeerKind kind = PeerKind::none;

    bool history_loaded = false;
    bool history_pending = false;
    bool older_pending = false;
    bool newer_pending = false;
    bool at_beginning = false; ///< The chat has no older message.
    bool detached = false;     ///< After a jump: the records end before the chat's newest message.
    bool held = false;         ///< A comment thread, a topic or a saved sub-chat.

    std::set<int32_t> viewed_ids; ///< The posts whose view counters have been asked for.

    bool is_full() const { return records.size() >= most_records; }
};

/// Makes the list when it is first asked for; it then keeps its address. Null for no chat.
ChatMsgList* gui_msglist_get(DialogIndex chat);

/// The chats whose lists hold a loaded history.
std::vector<DialogIndex> gui_msglist_loaded_chats();

/// Whether the list is `held`.
bool gui_list_is_active(DialogIndex chat);

/// Returns the oldest record when it had to make room.
[[nodiscard]] MessageRecord gui_msglist_append(ChatMsgList& list, MessageRecord record);

struct FoundMessage {
    DialogIndex chat = no_dialog;
    ChatMsgList* list = nullptr;
    size_t position = 0;

    MessageRecord& record() const { return list->records[position]; }
};

/// With `no_dialog`, looks in every chat that is no channel: those share one range of ids.
std::optional<FoundMessage> gui_msglist_find(DialogIndex chat, int32_t message_id);
CVChatMsg* gui_msglist_lookup(DialogIndex chat, int32_t message_id);

/// The first record, in any chat, for which `matches` holds.
std::optional<FoundMessage> gui_msglist_find_if(const std::function<bool(const CVChatMsg&)>& matches);
CVChatMsg* gui_msglist_find_media(DocumentKey file);

// These two change every record with the file, and say whether one of them is in `chat`.
bool gui_msglist_set_download(DocumentKey file, DownloadState state, uint8_t percent, DialogIndex chat);
bool gui_msglist_set_playback(DocumentKey file, PlaybackState state, uint32_t position, DialogIndex chat);
/// Marks the records with the file that are downloading as waiting for the service, or none as waiting. Gives those of
/// `chat` that changed, whose size may have changed with their text.
std::vector<CVChatMsg*> gui_msglist_set_download_waits(DocumentKey file, bool waits, DialogIndex chat);

/// Flags the records with these ids as pinned, and the others from the id `bound` on as not. True for a change.
bool gui_flag_pinned(DialogIndex chat, std::span<const int32_t> ids, int32_t bound);

/// The message with its own text where the record shows a translation: for editing, copying and quoting.
const CVChatMsg& gui_copy_message_for_edit(DialogIndex chat, const CVChatMsg& record);

/// What a record was before it was translated; null when it shows its own text.
inline Hook<const CVChatMsg*(DialogIndex chat, const CVChatMsg& record)> untranslated_message;
