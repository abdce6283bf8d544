/*
 * Implements ports as locked queues, each tied to one signal of the task that owns it. `PutMsg`
 * and `ReplyMsg` append a message and `put_back` puts one in front; all three go through
 * `MsgPort::add`, which then raises the signal unless the port is quiet. The owner sleeps in
 * `WaitPort` and collects with `GetMsg`. Ownership moves with the `unique_ptr`, so a message is
 * never in two places.
 */
#include "platform/system/message_port.h"

#include "platform/system/task_ahead.h"
#include "platform/system/task_state.h"

#include <deque>
#include <mutex>

namespace {

/// One of a task's signals, which need not be the calling task's.
class OwnedSignal {
public:
    // `m_task` is declared before `m_mask`, so it is already set when the signal is allocated from
    // it. Holding the reference keeps the task there until the destructor has given the signal
    // back.
    explicit OwnedSignal(TaskRef owner) : m_task(std::move(owner)), m_mask(m_task->allocate_signal()) {}
    OwnedSignal(const OwnedSignal&) = delete;
    OwnedSignal& operator=(const OwnedSignal&) = delete;
    ~OwnedSignal() { m_task->free_signal(m_mask); }

    SignalMask mask() const { return m_mask; }
    void raise() const { m_task->raise(m_mask); }

private:
    TaskRef m_task;
    SignalMask m_mask;
};

} // namespace

class MsgPort {
public:
    enum class End { head, tail };

    explicit MsgPort(TaskRef owner) : m_signal(std::move(owner)) {}

    void add(std::unique_ptr<Message> message, End end) {
        // The flag is copied under the lock and the signal raised after it, so that the woken task
        // does not run straight into a mutex that is still held.
        bool quiet = false;
        {
            const std::lock_guard lock(m_mutex);
            m_messages.insert(end == End::head ? m_messages.begin() : m_messages.end(), std::move(message));
            quiet = m_quiet;
        }
        if (!quiet)
            m_signal.raise();
    }

    void set_quiet(bool quiet) {
        bool holds_any = false;
        {
            const std::lock_guard lock(m_mutex);
            m_quiet = quiet;
            holds_any = !m_messages.empty();
        }
        // Messages that came while the port was quiet raised nothing, so without this their task
        // could sleep on with a filled port.
        if (!quiet && holds_any)
            m_signal.raise();
    }

    std::unique_ptr<Message> take() {
        const std::lock_guard lock(m_mutex);
        if (m_messages.empty())
            return nullptr;
        std::unique_ptr<Message> message = std::move(m_messages.front());
        m_messages.pop_front();
        return message;
    }

    bool is_empty() {
        const std::lock_guard lock(m_mutex);
        return m_messages.empty();
    }

    SignalMask signal() const { return m_signal.mask(); }

private:
    OwnedSignal m_signal;
    // Guards both the queue and `m_quiet`, since senders on other threads reach them too.
    std::mutex m_mutex;
    std::deque<std::unique_ptr<Message>> m_messages;
    bool m_quiet = false;
};

PortRef CreateMsgPort() {
    return std::make_shared<MsgPort>(FindTask());
}

PortRef CreateMsgPort(TaskRef owner) {
    return std::make_shared<MsgPort>(std::move(owner));
}

SignalMask port_signal(const PortRef& port) {
    return port->signal();
}

void set_port_quiet(const PortRef& port, bool quiet) {
    port->set_quiet(quiet);
}

bool IsMsgPortEmpty(const PortRef& port) {
    return port->is_empty();
}

void PutMsg(const PortRef& port, std::unique_ptr<Message> message) {
    message->type = NT_MESSAGE;
    port->add(std::move(message), MsgPort::End::tail);
}

void ReplyMsg(std::unique_ptr<Message> message) {
    message->type = NT_REPLYMSG;
    // The message holds its reply port weakly. `lock` keeps the port alive while the message is
    // added; if the port is gone, the message is destroyed on return.
    if (const PortRef port = message->reply_port.lock())
        port->add(std::move(message), MsgPort::End::tail);
}

void put_back(const PortRef& port, std::unique_ptr<Message> message) {
    port->add(std::move(message), MsgPort::End::head);
}

void WaitPort(const PortRef& port) {
    // A signal can still be raised from a message that was already taken, so waking proves nothing
    // and the queue is looked at again. The signal belongs to the port's owner, so that task has
    // to be the one that waits, and a quiet port would not wake it.
    while (port->is_empty())
        Wait(port->signal());
}

std::unique_ptr<Message> GetMsg(const PortRef& port) {
    return port->take();
}
