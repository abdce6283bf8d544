#pragma once

// What the calling thread's last call left to be known beyond its result.

/// Whether the last call that failed for want of an answer never sent its request: it could not be written,
/// encrypted or sent, or its time ran out before its turn. The service has then not seen it, and did nothing.
bool rpc_last_call_unsent();
