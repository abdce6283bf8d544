/*
 * Starts the worker, sends it commands through its message port and ends it again. Each sender
 * builds a WorkerMsg and gives up its ownership to the port, or returns false when the port is
 * null. `running_worker` holds the worker from a successful start until the stop has seen its end
 * signal; nothing here locks it, so starting and stopping must not overlap.
 */
#include "worker/protocol/client.h"

#include "platform/system/task_ahead.h"

#include <cstdio>

namespace {

constexpr size_t worker_stack_size = 65536;

/// How long a worker that was told to quit may give no sign of life before its waits are broken off.
constexpr Duration quit_patience = 5s;

// Members are destroyed in reverse order: `process` goes before `ended`, which the thread's
// function still refers to.
struct RunningWorker {
    SignalBit ended;
    std::unique_ptr<Process> process;
};

std::unique_ptr<RunningWorker> running_worker;

std::unique_ptr<WorkerMsg> new_command(const PortRef& reply_port, WorkerCode code, WorkerArg a, WorkerArg b) {
    auto command = std::make_unique<WorkerMsg>();
    command->reply_port = reply_port;
    command->code = code;
    command->a = a.value;
    command->b = b.value;
    return command;
}

bool put_command(const PortRef& worker_port, std::unique_ptr<WorkerMsg> command) {
    if (!worker_port)
        return false;
    PutMsg(worker_port, std::move(command));
    return true;
}

// Empties the port without acting on the events. Commands that came back as replies are only
// freed, since their round trip is over.
void reply_events_unread(const PortRef& gui_port) {
    while (auto message = GetMsg(gui_port)) {
        if (message->type != NT_REPLYMSG)
            ReplyMsg(std::move(message));
    }
}

} // namespace

PortRef worker_start(const PortRef& gui_port, const WorkerEntry& entry) {
    VERIFY(!running_worker, "Only one worker can run at a time");
    auto worker = std::make_unique<RunningWorker>();
    // The reference stays valid when `worker` is moved below, because only the pointer moves and
    // not the object on the heap.
    const SignalBit& ended = worker->ended;
    // Made here, the port is there before the thread runs, and the caller can send to it at once.
    TaskRef task = CreateTask();
    PortRef worker_port = CreateMsgPort(task);
    worker->process = CreateNewProc(
        "Corvalen-Worker", worker_stack_size,
        [entry, startup = WorkerStartup{gui_port, worker_port}, &ended] {
            entry(startup);
            ended.raise();
        },
        std::move(task));
    // `running_worker` is still null here, so a later start can be tried again.
    if (!worker->process)
        return nullptr;
    running_worker = std::move(worker);
    return worker_port;
}

bool worker_stop(const PortRef& gui_port, const PortRef& worker_port) {
    if (!worker_port || !running_worker)
        return true;
    worker_send_cmd(worker_port, gui_port, WCMD_QUIT);

    bool interrupted = false;
    const SignalMask ended = running_worker->ended.mask();
    // Events are replied before each wait. A signal from either source begins a new period of
    // patience, so only silence for 5 seconds leads to the interruption. Even then the loop goes
    // on until `ended` arrives.
    for (SignalMask signals = 0; !(signals & ended);) {
        reply_events_unread(gui_port);
        signals = Wait(port_signal(gui_port) | ended, quit_patience);
        if (!signals) {
            std::fputs("Corvalen: the worker does not answer - no longer waiting for it\n", stderr);
            Signal(running_worker->process->task(), SIGBREAKF_CTRL_C);
            interrupted = true;
        }
    }
    running_worker.reset();
    // Takes the events that came after the loop last emptied the port.
    reply_events_unread(gui_port);
    return !interrupted;
}

bool worker_send_cmd(const PortRef& worker_port, const PortRef& reply_port, WorkerCode code, WorkerArg a, WorkerArg b,
                     std::string_view text) {
    return worker_send_cmd_data(worker_port, reply_port, code, a, b, text, {});
}

bool worker_send_cmd_text(const PortRef& worker_port, const PortRef& reply_port, WorkerCode code, WorkerArg a,
                          WorkerArg b, std::string_view text) {
    auto command = new_command(reply_port, code, a, b);
    command->set_long_text(text);
    return put_command(worker_port, std::move(command));
}

bool worker_send_cmd_data(const PortRef& worker_port, const PortRef& reply_port, WorkerCode code, WorkerArg a,
                          WorkerArg b, std::string_view text, Attachment data) {
    auto command = new_command(reply_port, code, a, b);
    command->text.append(text);
    command->data = std::move(data);
    return put_command(worker_port, std::move(command));
}

bool worker_send_filled(const PortRef& worker_port, const PortRef& reply_port, WorkerCode code,
                        const std::function<void(WorkerMsg&)>& fill) {
    // Tested before `fill` runs, so that a null port causes no side effects of the callback.
    if (!worker_port)
        return false;
    auto command = new_command(reply_port, code, {}, {});
    fill(*command);
    return put_command(worker_port, std::move(command));
}

bool worker_send_cmd_block(const PortRef& worker_port, const PortRef& reply_port, WorkerCode code, WorkerArg a,
                           WorkerArg b, Attachment data) {
    return worker_send_cmd_data(worker_port, reply_port, code, a, b, {}, std::move(data));
}
