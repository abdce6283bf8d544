#pragma once

// Keeps the message lists current, and the message view with them: history, new messages, edits, deletions, counters.

#include "gui/session/messages/message_lists.h"

class Registry;
enum class ListChange : uint32_t;

void register_messages(Registry& app);

/// Hands the chat's list to the view. Does nothing unless the chat is open.
void gui_chatview_refresh(DialogIndex chat, ListChange change);
/// The view lets go of all records.
void gui_chatview_clear();

/// Shows the open chat's messages, and loads them first when it has to.
void gui_history_show();
/// Drops the chat's messages and loads the newest ones.
void gui_history_reload(DialogIndex chat);
/// Drops the chat's messages, so that they are loaded when it is opened next.
void gui_msglist_empty(DialogIndex chat);

/// Shows a message of the open chat, and loads the history round it when it has to.
void gui_jump_to_message(int32_t message_id);
/// Keeps a jump until the chat is open and has its history, which may be at once. An id of 0 forgets the kept one.
void gui_defer_jump(DialogIndex chat, int32_t message_id);
/// Asks for the first message of a date, and jumps to it as soon as the chat is open.
void gui_jump_to_date(DialogIndex chat, UnixTime date);

/// A message that waits to be sent, or has failed: sent again, or dropped.
void gui_outbox_retry(DialogIndex chat, int32_t message_id);
void gui_outbox_discard(DialogIndex chat, int32_t message_id);

/// Marks the chat read while the user is looking, unless its list ends before the newest message.
void gui_read_chat_if_active(DialogIndex chat);

/// For the open channel's posts, once each, while the user is looking.
void gui_request_view_counts();
void gui_mark_visible_mentions_read();

/// Whether the user has the chat in front of them.
enum class Seen : bool { no, yes };

/// A new message from somebody else, in a chat that is no thread.
inline Hook<void(DialogIndex chat, const CVChatMsg& message, Seen seen)> message_received;
/// Any message, new or loaded, has been stored at the end of the open chat's list.
inline Hook<void(const CVChatMsg& message)> open_chat_message_added;
/// Loaded or not. The chat is `no_dialog` when the service does not say and the message is not loaded.
inline Hook<void(DialogIndex chat, int32_t message_id)> message_deleted;
/// A message has come, changed or gone; the flags of the missing side are empty.
inline Hook<void(DialogIndex chat, Flags<SharedMediaFlag> added, Flags<SharedMediaFlag> removed)> shared_media_changed;
/// The list has got a stretch of messages after a jump, and the view is about to get it.
inline Hook<void(DialogIndex chat)> history_stretch_loaded;
/// The view is about to get the chat's list.
inline Hook<void(DialogIndex chat, bool is_other_chat)> messages_to_be_shown;
/// The user has scrolled, or the view has other messages in sight.
inline Hook<void(int32_t visible_to)> visible_range_changed;
