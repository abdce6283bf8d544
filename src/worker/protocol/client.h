#pragma once

// The GUI's side of the worker: starting it, stopping it and sending it commands.
//
// A command comes back to `reply_port` as an NT_REPLYMSG once the worker has taken it; its results follow as events.

#include "worker/protocol/message.h"

struct WorkerStartup {
    PortRef gui_port;
    /// Made by `worker_start` for the worker's task before it runs; the commands sent before the worker comes to it
    /// wait there.
    PortRef command_port;
};

/// What the worker's process runs. The program passes `worker_main`; a test of the GUI may pass a stand-in.
using WorkerEntry = std::function<void(const WorkerStartup&)>;

/// Starts the one worker, without waiting for it. Returns its command port, or null when there was no thread for it.
PortRef worker_start(const PortRef& gui_port, const WorkerEntry& entry);

/// Lets the worker finish the commands that it has, and returns when it has ended; its last events are replied unread.
/// A worker that waits for a silent service ends that wait itself when the quit comes; one that still gives no sign of
/// ending after some seconds is interrupted. Returns whether it ended without that interruption (true for a null
/// `worker_port`, for which it does nothing).
bool worker_stop(const PortRef& gui_port, const PortRef& worker_port);

// All senders return false, and send nothing, when `worker_port` is null.

/// The text is cut to what a message holds.
bool worker_send_cmd(const PortRef& worker_port, const PortRef& reply_port, WorkerCode code, WorkerArg a = {},
                     WorkerArg b = {}, std::string_view text = {});

/// For a long text, which may have any length.
bool worker_send_cmd_text(const PortRef& worker_port, const PortRef& reply_port, WorkerCode code, WorkerArg a,
                          WorkerArg b, std::string_view text);

bool worker_send_cmd_data(const PortRef& worker_port, const PortRef& reply_port, WorkerCode code, WorkerArg a,
                          WorkerArg b, std::string_view text, Attachment data);

bool worker_send_cmd_block(const PortRef& worker_port, const PortRef& reply_port, WorkerCode code, WorkerArg a,
                           WorkerArg b, Attachment data);

/// For a typed record (seam.h): `fill` writes the command's fields.
bool worker_send_filled(const PortRef& worker_port, const PortRef& reply_port, WorkerCode code,
                        const std::function<void(WorkerMsg&)>& fill);
