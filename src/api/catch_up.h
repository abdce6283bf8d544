#pragma once

// Closing gaps in the update sequences. The result codes are letters.

#include <cstddef>
#include <cstdint>
#include <functional>

struct MtpConnection;
struct TlMessage;

enum class StateResult { ok = 0, invoke_failed = 'n', unexpected = 'o', unreadable = 'p', no_state = 'x' };

/// Stores where the service's sequence stands now. Whatever lay in between is given up.
StateResult tg_get_state(MtpConnection& connection);

struct StateCheck {
    StateResult rc = StateResult::ok;
    bool moved = false; ///< The service's pts or qts is not the stored one.
};

StateCheck api_updates_check_state(MtpConnection& connection);

/// Takes the new messages of a difference, in order. It runs after the last request, so it may make service calls.
/// Without one the messages are queued as events. Edits, deletions, reads and the like are always queued.
using DifferenceCallback = std::function<void(const TlMessage&)>;

enum class DifferenceResult {
    ok = 0,
    no_state = 'x',
    invoke_failed = 'z', ///< Also a passing error of the service: asking again later loses nothing.
    unreadable = '{',    ///< Also the service's refusal of our state: asking again is of no use.
};

struct Difference {
    DifferenceResult rc = DifferenceResult::ok;
    bool too_long = false; ///< Changes were passed over, so what is shown has to be loaded again.
};

/// Fetches what followed the stored state, and advances that. Sets `need_difference` when more is waiting than one
/// call takes.
Difference api_updates_get_difference(MtpConnection& connection, const DifferenceCallback& on_message = {});

enum class ChannelDifferenceResult {
    ok = 0,
    no_such_dialog = 'x',
    no_channel_pts = 'y',
    no_access_hash = 'z',
    invoke_failed = '|',
    rpc_error = '}',
    unreadable = '~',
};

struct ChannelDifference {
    ChannelDifferenceResult rc = ChannelDifferenceResult::ok;
    bool too_long = false; ///< Changes were passed over or could not be read, so the chat has to be loaded again.
    size_t message_count = 0;
};

/// The same for one channel and its `channel_pts`. Sets its `channel_gap` when more is waiting.
ChannelDifference api_updates_get_channel_difference(MtpConnection& connection, size_t dialog_index,
                                                     const DifferenceCallback& on_message = {});
