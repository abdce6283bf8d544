#pragma once

// The poll on its way: kept sealed on disk from when its send begins until the service has answered, so that a kill
// meanwhile loses nothing. The next start sends it once more under the same random id, which the service takes once.

#include "api/polls.h"
#include "tl/peer.h"

#include <optional>
#include <string_view>

inline constexpr std::string_view kept_poll_file = "poll.bin";

struct KeptPoll {
    PeerEntry peer;
    int32_t thread_id = 0;
    int32_t reply_to = 0;
    bool silent = false;
    uint32_t schedule_date = 0;
    OutgoingPoll poll; ///< With its random id.

    bool operator==(const KeptPoll&) const = default;
};

/// The file's image, sealed with the master key; nothing while the key is not loaded.
std::optional<Bytes> kept_poll_encode(const KeptPoll& kept);
/// Nothing for a file that is damaged, foreign or sealed with another key.
std::optional<KeptPoll> kept_poll_decode(ByteView image);

/// Keeps the poll before its send, in the place of any kept before; false when the disk did not take it (the send goes
/// all the same).
bool wk_poll_keep(const KeptPoll& kept);
/// The service has answered the send of the poll with this random id: it is not kept any longer, unless another has
/// taken its place.
void wk_poll_let_go(uint64_t random_id);
/// What a kill left on disk; nothing when there is none, or while the key is not loaded.
std::optional<KeptPoll> wk_poll_left_over();
/// At the end of a session: what is on disk stays there.
void wk_poll_forget();
/// At a log-out: the account's poll goes with it.
void wk_poll_forget_account();
