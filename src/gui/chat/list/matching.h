#pragma once

// Which rows a search text or a folder takes.

#include "worker/protocol/chat_row.h"
#include "worker/protocol/folders.h"

/// One of the user's own folders, as opposed to "All chats", the archive and Saved Messages.
inline bool is_custom_folder(const ChatFolder& folder) {
    return folder.id >= 0;
}

inline bool is_unread(const ChatListRow& row) {
    return row.unread_count > 0 || row.has(RowFlag::marked_unread);
}

bool is_pinned_in(const ChatFolder& folder, PeerKey peer);

/// By the folder's lists first, and then by its rules.
bool matches_folder(const ChatListRow& row, const ChatFolder& folder, UnixTime now);

/// In lower case, as the other functions here want a search text.
std::string fold_search_text(std::string_view text);

bool title_matches(const ChatListRow& row, std::string_view folded_search);
/// A leading "@" of the search text does not count.
bool username_matches(const ChatListRow& row, std::string_view folded_search);
/// How many characters at the start of the username are the search text; 0 when it does not start with it.
size_t matched_username_prefix(const ChatListRow& row, std::string_view folded_search);
