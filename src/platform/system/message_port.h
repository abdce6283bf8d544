#pragma once

// Messages between tasks. A message has one owner at a time: its sender, a port, or whoever took it from there.

#include "base/verify.h"
#include "platform/system/task.h"

#include <memory>

class MsgPort;
using PortRef = std::shared_ptr<MsgPort>;

enum NodeType { NT_MESSAGE, NT_REPLYMSG };

struct Message {
    virtual ~Message() = default;

    NodeType type = NT_MESSAGE; ///< set by `PutMsg` and `ReplyMsg`
    std::weak_ptr<MsgPort> reply_port;
};

/// A port that signals the calling task.
PortRef CreateMsgPort();

/// Raised for every message that arrives, unless the port is quiet.
SignalMask port_signal(const PortRef& port);

/// What arrives at a quiet port waits there without raising its signal, and so without waking its task, which takes
/// it when it comes by for something else. A port that stops being quiet raises its signal for what it holds.
void set_port_quiet(const PortRef& port, bool quiet);

bool IsMsgPortEmpty(const PortRef& port);

void PutMsg(const PortRef& port, std::unique_ptr<Message> message);

/// Sends a message back to its reply port; without one, the message ends here.
void ReplyMsg(std::unique_ptr<Message> message);

/// Makes a message that was taken the next one again, with its type as it was, and raises the port's signal.
void put_back(const PortRef& port, std::unique_ptr<Message> message);

/// Sleeps until the port holds a message, and leaves it there.
void WaitPort(const PortRef& port);

/// The oldest message, or null.
std::unique_ptr<Message> GetMsg(const PortRef& port);

/// The same for a port that carries one kind of message.
template <typename Kind>
std::unique_ptr<Kind> GetMsg(const PortRef& port) {
    std::unique_ptr<Message> message = GetMsg(port);
    VERIFY(!message || dynamic_cast<Kind*>(message.get()), "The port holds another kind of message");
    return std::unique_ptr<Kind>(static_cast<Kind*>(message.release()));
}
