#pragma once

#include "base/bytes.h"
#include "platform/system/task.h"

/// How long a call may wait, on the clock of clock.h; nothing means for ever.
using Timeout = std::optional<Duration>;

struct SocketError {
    enum class Step { resolve, create, connect };

    Step step = Step::resolve;
    int number = 0; ///< the host's error number
};

enum class Readiness { readable, timed_out, failed };

/// A TCP connection without Nagle's delay, used by one task and closed with the object. Every wait also ends, as a
/// failure, while the task's `SIGBREAKF_CTRL_C` is set.
class Socket {
public:
    Socket() = default;
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    ~Socket();

    /// `host` is an address or a name. Returns nothing on success.
    std::optional<SocketError> connect(std::string_view host, uint16_t port, Timeout timeout);
    void close();
    bool is_open() const { return m_descriptor >= 0; }

    /// Sends all of `bytes`; `timeout` bounds each stall.
    bool send(ByteView bytes, Timeout timeout);

    /// Receives at least one byte and returns the count; 0 when the peer has closed; nothing on an error or time-out.
    std::optional<size_t> receive(ByteSpan buffer, Timeout timeout);

    /// A connection that the peer has closed is readable too.
    Readiness wait_readable(Timeout timeout);

    /// Raises `signals` at the calling task when data is waiting or the peer has closed, and again whenever a
    /// `receive` has left something unread. A mask of 0 ends that.
    void set_signal(SignalMask signals);

    /// The host's number for the last failure.
    int error_number() const { return m_error_number; }

private:
    bool wait_for(short events, Timeout timeout);

    int m_descriptor = -1;
    int m_error_number = 0;
    TaskRef m_signalled_task;
};
