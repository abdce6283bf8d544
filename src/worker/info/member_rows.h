#pragma once

#include "worker/peers/peers.h"
#include "worker/protocol/chat_row.h"

/// A user as a row in a list of people.
std::unique_ptr<ChatListRow> wk_chat_listed_user_row(const TlUser& user, int32_t position);

/// The same with the role that the last list of members has given the user.
std::unique_ptr<ChatListRow> wk_chat_member_row(const TlUser& user, int32_t position, PeerRef chat);
