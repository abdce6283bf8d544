#pragma once

// What the lists of pinned, scheduled and welcome messages have in common.

#include "worker/protocol/message_lists.h"

struct TlMessage;

MessageDigest wk_hist_digest(const TlMessage& message);

/// By date, then id.
void wk_hist_sort_oldest_first(std::vector<TlMessage>& messages);

/// The account is the sender of all messages of such a list.
void wk_hist_name_own_sender(PeerKey& key, FixedText<40>& name);
