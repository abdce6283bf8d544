/*
 * Holds the two ports that join the GUI and the worker, and sends commands through them. Events
 * arrive at the reply port, which the main pump and the nested ones share, so whoever takes an
 * event must reply it or put it back.
 */
#include "gui/app/worker_link.h"

namespace {

struct {
    PortRef worker;
    PortRef reply;
} ports;

} // namespace

void gui_worker_start(const WorkerEntry& entry) {
    // The reply port comes first, as the worker is given it at its start.
    ports.reply = CreateMsgPort();
    ports.worker = worker_start(ports.reply, entry);
}

void gui_worker_stop() {
    // The pump may have left events behind, and the worker waits for every one.
    while (auto event = gui_take_event())
        ReplyMsg(std::move(event));
    worker_stop(ports.reply, ports.worker);
    // From here on `gui_has_worker` is false and `gui_take_event` returns null.
    ports = {};
}

bool gui_has_worker() {
    return ports.worker != nullptr;
}

const PortRef& gui_reply_port() {
    return ports.reply;
}

bool gui_send_cmd(WorkerCode code, WorkerArg a, WorkerArg b, std::string_view text) {
    return worker_send_cmd(ports.worker, ports.reply, code, a, b, text);
}

bool gui_send_cmd1(WorkerCode code, WorkerArg a, std::string_view text) {
    return gui_send_cmd(code, a, {}, text);
}

bool gui_send_cmd_text(WorkerCode code, WorkerArg a, WorkerArg b, std::string_view text) {
    return worker_send_cmd_text(ports.worker, ports.reply, code, a, b, text);
}

bool gui_send_cmd_data(WorkerCode code, WorkerArg a, WorkerArg b, std::string_view text, Attachment data) {
    return worker_send_cmd_data(ports.worker, ports.reply, code, a, b, text, std::move(data));
}

bool gui_send_cmd_block(WorkerCode code, WorkerArg a, WorkerArg b, Attachment data) {
    return gui_send_cmd_data(code, a, b, {}, std::move(data));
}

bool gui_send_filled(WorkerCode code, const std::function<void(WorkerMsg&)>& fill) {
    return worker_send_filled(ports.worker, ports.reply, code, fill);
}

std::unique_ptr<WorkerMsg> gui_take_event() {
    while (auto message = ports.reply ? GetMsg<WorkerMsg>(ports.reply) : nullptr) {
        // Anything else is a command that has come back, and is freed as the loop goes on.
        if (message->type == NT_MESSAGE)
            return message;
    }
    return nullptr;
}

NestedPump::~NestedPump() {
    // Each goes to the head of the port, so the last must go first: putting back 3, 2, 1 leaves 1
    // in front.
    for (; !m_aside.empty(); m_aside.pop_back())
        put_back(ports.reply, std::move(m_aside.back()));
}

SignalMask NestedPump::signal() const {
    return ports.reply ? port_signal(ports.reply) : 0;
}

bool NestedPump::serve(const std::function<bool(WorkerMsg&)>& take) {
    bool took_any = false;
    while (auto event = gui_take_event()) {
        if (take(*event)) {
            ReplyMsg(std::move(event));
            took_any = true;
        } else {
            // Left in the port, the event would be fetched again by this loop without end.
            m_aside.push_back(std::move(event));
        }
    }
    return took_any;
}
