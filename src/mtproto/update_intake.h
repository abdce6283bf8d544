#pragma once

// Turns the service's updates into events in the connection's ring, and keeps the update sequences in step.

#include "base/bytes.h"

struct MtpConnection;
struct TlUpdate;

/// Whether the constructor is one of the `Updates` family.
bool rpc_is_updates_ctor(uint32_t ctor);

/// Takes one `Updates` object, from its constructor on. What cannot be delivered sets the connection's gap flags. A
/// container numbered in the common sequence (seq not 0) is ignored when it was taken before, and one that comes
/// after a gap asks for a difference, which then sets `seq`; numbers are taken as they come until a state is known.
void rpc_handle_updates(MtpConnection& connection, ByteView updates);

/// The rule of the common sequence, for an answer that carries a pts: advances, or notes a gap.
void rpc_apply_pts(MtpConnection& connection, int32_t pts, int32_t pts_count);

/// Queues the events of an update out of a difference: its pts is not looked at, and none of them is dropped.
void rpc_hold_update(MtpConnection& connection, const TlUpdate& update);

/// Queues an event for each read state that the difference decoders have collected.
void rpc_push_collected_events(MtpConnection& connection);

/// Whether a QR login token has been accepted on another device since the last call.
bool rpc_clear_login_token_flag();
