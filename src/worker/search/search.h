#pragma once

// Searching beyond one chat. Every hit is a row of the chat list whose preview shows the matching message.

#include "mtproto/invokes.h"
#include "worker/protocol/chat_row.h"

class WorkerRegistry;

/// Takes the chat's own state off a row that shows a hit.
void wk_search_clear_state(ChatListRow& row);

/// Where a search in all chats goes on; nothing when it is over.
using SearchCursor = std::optional<GlobalSearchOffset>;

/// Fills `page` with the next hits in all chats or public posts, and moves the cursor on. `query` is program text.
/// Without a connection it fails as unanswered (`API_ERR_TRANSPORT`); a refusal leaves the service's error in `page`.
ApiResult wk_search_messages(ChatRowList& page, GlobalSearchKind kind, std::string_view query, SearchCursor& cursor);

void register_global_search(WorkerRegistry& registry);
void register_scoped_search(WorkerRegistry& registry);
