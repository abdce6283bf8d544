/*
 * Runs a TCP connection on a non-blocking descriptor, so that its waits share one place, wait_for,
 * which hands the descriptor to the calling task. Sending and receiving try the system call first
 * and wait only when it would block. A failure leaves its number in m_error_number, which
 * wait_readable reads back to tell a time-out from other ends.
 */
#include "platform/system/socket.h"

#include "platform/system/task_state.h"

#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// An interrupted call counts as blocked too: the caller waits for readiness and then tries again.
bool would_block() {
    return errno == EAGAIN || errno == EINTR;
}

int pending_error(int descriptor) {
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? error : errno;
}

} // namespace

Socket::Socket(Socket&& other) noexcept {
    *this = std::move(other);
}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        // Our own watch and descriptor must go first, or the next line would overwrite the only
        // record of them. The other socket's watch is tied to the descriptor number, so it moves
        // along without being set up again.
        close();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_error_number = other.m_error_number;
        m_signalled_task = std::move(other.m_signalled_task);
    }
    return *this;
}

Socket::~Socket() {
    close();
}

void Socket::close() {
    // The watch ends while the descriptor is still ours; once closed, its number may be given to
    // another file.
    set_signal(0);
    if (is_open())
        ::close(std::exchange(m_descriptor, -1));
}

std::optional<SocketError> Socket::connect(std::string_view host, uint16_t port, Timeout timeout) {
    close();
    const addrinfo wanted{.ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(std::string(host).c_str(), std::to_string(port).c_str(), &wanted, &found))
        return SocketError{SocketError::Step::resolve, m_error_number = error};
    const AddressList addresses(found, freeaddrinfo);

    SocketError failure;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        m_descriptor = socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (!is_open()) {
            failure = {SocketError::Step::create, m_error_number = errno};
            continue;
        }
        m_error_number = ::connect(m_descriptor, address->ai_addr, address->ai_addrlen) == 0 ? 0 : errno;
        // Writability only says that the attempt has finished; SO_ERROR tells whether it
        // succeeded. When the wait itself fails, wait_for has already replaced EINPROGRESS with
        // ETIMEDOUT or EINTR.
        if (m_error_number == EINPROGRESS && wait_for(POLLOUT, timeout))
            m_error_number = pending_error(m_descriptor);
        if (m_error_number == 0) {
            const int on = 1;
            setsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return std::nullopt;
        }
        // Only the last address's failure is returned, and each address gets the full timeout.
        failure = {SocketError::Step::connect, m_error_number};
        close();
    }
    return failure;
}

bool Socket::wait_for(short events, Timeout timeout) {
    if (!is_open()) {
        m_error_number = EBADF;
        return false;
    }
    // The deadline is reckoned anew at each call, so a transfer that keeps moving may take longer
    // than the timeout in total.
    const auto deadline = timeout ? std::optional(GetUpTime() + *timeout) : std::nullopt;
    const Task::WaitEnd end = FindTask()->wait_for_descriptor(m_descriptor, events, deadline);
    if (end != Task::WaitEnd::ready)
        m_error_number = end == Task::WaitEnd::timed_out ? ETIMEDOUT : EINTR;
    return end == Task::WaitEnd::ready;
}

bool Socket::send(ByteView bytes, Timeout timeout) {
    while (!bytes.empty()) {
        const ssize_t count = ::send(m_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count >= 0) {
            bytes = bytes.subspan(count);
        } else if (!would_block()) {
            m_error_number = errno;
            return false;
        } else if (!wait_for(POLLOUT, timeout)) {
            return false;
        }
    }
    return true;
}

std::optional<size_t> Socket::receive(ByteSpan buffer, Timeout timeout) {
    do {
        const ssize_t count = recv(m_descriptor, buffer.data(), buffer.size(), 0);
        // Data may remain after a successful read, so the watch is armed again to signal for it;
        // at 0 the peer has closed and nothing more will come.
        if (count > 0 && m_signalled_task)
            m_signalled_task->rearm_watch(m_descriptor);
        if (count >= 0)
            return count;
        if (!would_block()) {
            m_error_number = errno;
            return std::nullopt;
        }
    } while (wait_for(POLLIN, timeout));
    return std::nullopt;
}

Readiness Socket::wait_readable(Timeout timeout) {
    if (wait_for(POLLIN, timeout))
        return Readiness::readable;
    return m_error_number == ETIMEDOUT ? Readiness::timed_out : Readiness::failed;
}

void Socket::set_signal(SignalMask signals) {
    // Moving the reference out leaves the member null, so a second call with 0 does nothing.
    if (const TaskRef task = std::move(m_signalled_task))
        task->unwatch(m_descriptor);
    if (signals != 0 && is_open()) {
        m_signalled_task = FindTask();
        m_signalled_task->watch(m_descriptor, signals);
    }
}
