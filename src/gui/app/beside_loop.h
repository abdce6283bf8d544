#pragma once

// The main loop's work for a popup that holds the input in a loop of its own, so that the windows behind it go on
// showing what comes while it is open (new messages, the connection, answers):
//
//     SignalMask more = app_serve_beside([&](WorkerMsg& event) { return picker_takes(event); });
//     ... wait for the popup's own messages or `more` ...
//
// Only what the user asks of those windows waits for the main loop: their input and the return ids.

#include "platform/system/task.h"
#include "worker/protocol/message.h"

#include <functional>

/// Hands every worker event that has come to `take` first and, when that leaves it, to its handler, in one batch, as
/// the main loop would; runs the loop's timer and the windows' timers, and draws what changed. A box that a handler
/// opens opens at once, so a popup that cannot lie under one gives way to it first (`requester_on_opening`). Returns
/// what to wait for beside the popup's own messages before the next call.
SignalMask app_serve_beside(const std::function<bool(WorkerMsg&)>& take);
