#pragma once

// Turns the service's updates into events in the connection's ring, and keeps the update sequences in step.

#include "base/bytes.h"

struct MtpConnection;
struct TlUpdate;

/// Whether the constructor is one of the `Updates` family.
bool rpc_is_updates_ctor(uint32_t ctor);

/// Whether an `Updates` object was pushed, or is the answer to a call of ours, which is told once.
enum class UpdatesOrigin { pushed, answer };

/// Takes one `Updates` object, from its constructor on. What cannot be delivered sets the connection's gap flags. A
/// container numbered in the common sequence (seq not 0) that comes after a gap asks for a difference, which then sets
/// `seq`; numbers are taken as they come until a state is known. One that starts at or below `seq` and ends above it
/// is partly new: it is taken but for the updates that its pts show to be old. One that ends at or below `seq` was
/// taken before, if `seq` is right: of a push only the updates that its pts show to be new are taken, of an answer all
/// but those shown to be old. A push that brings something new so, and any such answer, ask for a difference, since
/// `seq` is then wrong and the difference sets it again.
void rpc_handle_updates(MtpConnection& connection, ByteView updates, UpdatesOrigin origin = UpdatesOrigin::answer);

/// The rule of the common sequence, for an answer that carries a pts: advances, or notes a gap.
void rpc_apply_pts(MtpConnection& connection, int32_t pts, int32_t pts_count);

/// Queues the events of an update out of a difference: its pts is not looked at, and none of them is dropped.
void rpc_hold_update(MtpConnection& connection, const TlUpdate& update);

/// Queues an event for each read state that the difference decoders have collected.
void rpc_push_collected_events(MtpConnection& connection);

/// Whether a QR login token has been accepted on another device since the last call.
bool rpc_clear_login_token_flag();
