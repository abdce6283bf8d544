#pragma once

// "Blocked users": the accounts that the user has blocked, blocking one more and unblocking.

#include "worker/protocol/chat_row.h"

#include <vector>

class Registry;

void register_blocked(Registry& app);

/// Whom the block picker offers: users other than the account itself and the service's own accounts, those already
/// blocked as locked choices. Not archived chats come first.
std::vector<ChatListRow> gui_block_candidates(const std::vector<const ChatListRow*>& chats,
                                              const std::vector<int64_t>& blocked_ids);
