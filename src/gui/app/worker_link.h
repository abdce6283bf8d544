#pragma once

// The GUI's line to the worker. Without a worker every sender does nothing and returns false.

#include "worker/protocol/client.h"

#include <deque>

void gui_worker_start(const WorkerEntry& entry);
void gui_worker_stop();
bool gui_has_worker();

/// Where events arrive; null before the worker is started and after it is stopped.
const PortRef& gui_reply_port();

bool gui_send_cmd(WorkerCode code, WorkerArg a = {}, WorkerArg b = {}, std::string_view text = {});
bool gui_send_cmd1(WorkerCode code, WorkerArg a, std::string_view text = {});
/// For a long text.
bool gui_send_cmd_text(WorkerCode code, WorkerArg a, WorkerArg b, std::string_view text);
bool gui_send_cmd_data(WorkerCode code, WorkerArg a, WorkerArg b, std::string_view text, Attachment data);
bool gui_send_cmd_block(WorkerCode code, WorkerArg a, WorkerArg b, Attachment data);
/// For a typed record; features send through gui/session.
bool gui_send_filled(WorkerCode code, const std::function<void(WorkerMsg&)>& fill);

/// The next event, which the caller must reply; null when there is none. Commands that have come back are dropped.
std::unique_ptr<WorkerMsg> gui_take_event();

/// Serves the reply port for a popup that runs a loop of its own. The events that the popup has no use for go back to
/// the head of the port when this object ends, so the main loop gets them all, in their order.
class NestedPump {
public:
    NestedPump() = default;
    NestedPump(const NestedPump&) = delete;
    NestedPump& operator=(const NestedPump&) = delete;
    ~NestedPump();

    SignalMask signal() const;

    /// Offers every waiting event to `take`, and replies those that it takes. True when there were any.
    bool serve(const std::function<bool(WorkerMsg&)>& take);

private:
    std::deque<std::unique_ptr<WorkerMsg>> m_aside;
};
