#pragma once

// The chat list of the main window: its rows and pages, its context menu, its search, and the ways that lead to a chat.

#include "gui/app/hook.h"
#include "worker/protocol/chat_row.h"

class Registry;

void register_chats(Registry& app);

// Rows. They belong to the list; whoever changes one calls `gui_row_changed`.

/// Null for a chat that the list does not have.
ChatListRow* gui_chat_row(DialogIndex chat);
/// All of them, in the list's order.
std::vector<ChatListRow*> gui_chat_rows();
/// The account's own chat; null while it is not in the list.
ChatListRow* gui_saved_messages_row();

inline constexpr std::string_view user_link_prefix = "tg://user?id=";

/// By "@name", or by a link with a user's id; null when there is none.
ChatListRow* gui_find_row_by_link(std::string_view link);

/// Draws the row again and, for the open chat, passes its counters to the message view.
void gui_row_changed(const ChatListRow& row);

/// An empty text removes the draft.
void gui_row_set_draft(DialogIndex chat, std::string_view draft, UnixTime date);

/// Clears the chat's unread count and mark, here and at the service.
void gui_read_chat(ChatListRow& row);

/// Gives a thread's row the number of its comments or replies as its title.
void gui_comments_button_text(ChatListRow& thread);

enum class ForumView : bool { topics, messages };
void gui_set_forum_view_mode(DialogIndex forum, ForumView view);

// Pages

enum class DialogList : int32_t { main = 0, archive = 1 };

/// Asks for the next page, unless the list is complete or a page is on its way.
void gui_request_more_dialogs(DialogList list);

// Opening

/// Selects the chat, or has the worker find one that is not in the list. With a message, the view then jumps to it.
void gui_chatlist_select_chat(DialogIndex chat, int32_t message_id = 0);

/// For a link to a message, before its chat is resolved: the chat that the worker opens next jumps to it.
void gui_set_link_jump(int32_t message_id);

std::string_view gui_chatlist_search_text();

/// The worker has sent a new version of the row, or has muted or unmuted the chat.
inline Hook<void(DialogIndex chat)> chat_row_updated;
/// The chat has become a forum, or has ceased to be one. Its row says which.
inline Hook<void(DialogIndex chat)> chat_forum_changed;
/// Its row has the new auto-delete period.
inline Hook<void(DialogIndex chat)> chat_ttl_changed;
/// The chat was left, deleted or lost, and its row is gone.
inline Hook<void(DialogIndex chat)> chat_removed;

inline Hook<void(DialogIndex chat, UserStatusKind kind, UnixTime time)> user_status_changed;
/// The worker has opened a comment thread or a topic, which is about to be selected.
inline Hook<void(const ChatListRow& thread)> thread_opened;
/// True keeps a chat that the worker has resolved from being opened, as while it is still being set up.
inline Hook<bool(DialogIndex chat)> chat_opening_held_back;
/// Every message of the chat is read now; its notifications go.
inline Hook<void(const ChatListRow& chat)> chat_read;
/// The user has asked to add this person to the contacts.
inline Hook<void(DialogIndex user, std::string_view first_name, std::string_view last_name)> contact_names_resolved;

// The chat folders, as the feature that shows them answers for the list.

/// Whether the list shows one of the user's own folders.
inline Hook<bool()> real_folder_shown;
/// Pins or unpins the chat in the folder shown, in place of the list of all chats.
inline Hook<void(PeerKey peer, bool pinned)> pin_in_folder;
inline Hook<void(int32_t folder, PeerKey peer, bool included)> set_in_folder;
/// Stores the order of the pinned chats in the folder shown; false when the list shows no folder of the user's own.
inline Hook<bool()> save_folder_pins;
