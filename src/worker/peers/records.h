#pragma once

// From decoded objects to the parts of records that several domains post.

#include "tl/invite.h"
#include "tl/message_record.h"
#include "tl/sticker_set.h"
#include "worker/peers/peers.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/reactions.h"
#include "worker/protocol/stickers.h"

void wk_text_copy_reactions(CVChatMsg& record, const TlMessage& message);

void wk_text_copy_replies(CVChatMsg& record, const RepliesInfo& replies);
PollBlock wk_text_poll_block(const TlPoll& poll);
/// As much of the poll as it takes to close it.
TlPoll wk_text_poll_of_block(const PollBlock& block);

/// Somebody who reacted to a message or read it.
ListedPeer wk_text_read_date_row(PeerRef peer);

/// Names, key, status, badge and what a bot has. The username and the id text are left to the caller.
void wk_peer_fill_user_row(ChatListRow& row, const TlUser& user);

StickerSetRow wk_acct_sticker_set_row(const StickerSetInfo& set);
InviteLinkRow wk_chat_copy_set_row(const InviteRecord& invite);

/// A time by which members are sorted, latest first: the account leads, and bots come last.
int64_t worker_user_last_seen(const TlUser& user, UnixTime now);

struct CallRow {
    static constexpr size_t most = 100;

    uint64_t user_id = 0;
    int32_t message_id = 0;
    UnixTime date = 0;
    Flags<CallFlag> kind; ///< No flag for an outgoing call; a missed one is not also marked incoming.
};

/// Adds a row when the message is about a call with a user.
void wk_call_row_collect(std::vector<CallRow>& rows, const TlMessage& message);
