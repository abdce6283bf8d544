#pragma once

// How the worker tells what has happened: events to the GUI, and lines to the log.

#include "base/format.h"
#include "worker/protocol/message.h"

/// Name the fields that an event carries, in this order: `{.a = dialog, .rc = status.rc, .text = status.error}`.
struct EventFields {
    WorkerArg a = {};
    WorkerArg b = {};
    WorkerArg rc = {};
    std::string_view text = {};      ///< Cut to what a message holds.
    std::string_view long_text = {}; ///< In place of `text` and `data`, for a code whose text may have any length.
    Attachment data = {};
};

/// The appearances of the peers noted since the last event go first.
void worker_post_event(WorkerCode code, EventFields fields = {});

/// Appends a line to the log file. Never a secret, and never the text of a message.
void worker_log(std::string_view line);

/// Logs a line and shows it in the GUI's log window.
void worker_report_line(std::string_view line);

template <typename... Arguments>
void worker_report(std::string_view format, const Arguments&... arguments) {
    worker_report_line(format_text(format, arguments...));
}

// The loop's side

void worker_open_events(PortRef gui_port, PortRef command_port);

/// Takes note of an event that the GUI has replied.
void worker_event_returned();
/// The same for every event that the GUI has replied since the last look. Those do not wake the worker.
void worker_take_returned_events();
/// From now on a replied event wakes the worker, as it does when the worker ends and waits for the last ones.
/// Returns the signal to wait for.
SignalMask worker_wake_for_returned_events();
bool worker_events_outstanding();

/// Later lines are dropped.
void worker_close_log();
