#pragma once

// What the worker remembers of comment threads: the messages that start them, and where copies of posts came from.

#include "base/flags.h"
#include "worker/peers/peers.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/codes.h"

struct TlMessage;

/// Replaces the messages that start the row's thread: the first ten that are no service messages. The seventeenth
/// thread takes the place of the first.
void worker_thread_store_starters(DialogIndex dialog, std::span<const TlMessage> messages);
/// Returns whether the message is one of them.
bool worker_thread_update_starter(DialogIndex dialog, const TlMessage& message);
/// The id of the newest of them; 0 without any.
int32_t worker_thread_last_id(DialogIndex dialog);

/// Posts them with the service line that follows them, in the order of that event. Returns how many records that were.
int32_t wk_hist_emit_batch(DialogIndex dialog, WorkerCode code, bool has_comments);

/// Posts WEVT_MSG_COUNTERS for the root of the row's thread, and for the channel post that it discusses.
void wk_hist_counters(DialogIndex dialog, Flags<CounterChange> change, int32_t replies, int32_t max_id);

struct MessageAddress {
    PeerRef peer;
    int32_t id = 0;

    bool operator==(const MessageAddress&) const = default;
};

/// The channel post that the row's thread discusses, when the message is the copy of it among the thread's starters.
std::optional<MessageAddress> worker_thread_discussed_post(DialogIndex dialog, int32_t message_id);

/// Keeps where a forward was saved from, for the last 64 of them.
void worker_remember_discussion(const TlMessage& message);
std::optional<MessageAddress> worker_find_discussion(PeerRef peer, int32_t message_id);

void register_threads(WorkerRegistry& registry);
