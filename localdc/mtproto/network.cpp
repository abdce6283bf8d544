/*
 * Runs the server's TCP side on loopback: one listening socket per dc, and a map of connections
 * that a single poll loop works through. Each round of serve builds the poll set under the lock,
 * waits without it, then accepts, reads, flushes and finally sweeps. Bytes read go into a
 * connection's transport, whole frames go to the listener, and answers collect in the connection's
 * output until the socket takes them. Closing merely marks a connection, and sweep erases it at
 * the end of a round, so the other methods may run while the map is being walked.
 */
#include "localdc/mtproto/network.h"

#include "localdc/codec/codec.h"
#include "localdc/journal.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>

namespace localdc {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

constexpr auto fragment_pause = 1ms;

int checked(int result, const std::string& what) {
    if (result < 0)
        throw std::system_error(errno, std::generic_category(), what);
    return result;
}

void switch_on(int socket, int level, int option) {
    const int on = 1;
    setsockopt(socket, level, option, &on, sizeof on);
}

/// Listens on that port of 127.0.0.1, or on one that the system chooses for 0, and returns the port; nothing when the
/// port is taken and `may_be_taken`.
std::optional<uint16_t> listen_on_loopback(int socket, uint16_t port, bool may_be_taken) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t size = sizeof address;
    // Lets a restarted server bind its old port while connections from its last run still linger
    // in TIME_WAIT.
    switch_on(socket, SOL_SOCKET, SO_REUSEADDR);
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(socket, SOMAXCONN) != 0) {
        // Kept at once, since building the message below may change errno.
        const int error = errno;
        if (error == EADDRINUSE && may_be_taken)
            return std::nullopt;
        throw std::system_error(error, std::generic_category(), "port " + std::to_string(port));
    }
    // For port 0 the system has picked one by now, and this call reads it back into address.
    checked(getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size), "getsockname");
    return ntohs(address.sin_port);
}

/// The first port that the system hands to outgoing connections, or 0 when it does not say.
uint16_t first_outgoing_port() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    unsigned first = 0;
    // An unreadable file or a number above 65535 gives 0, which free_port_to_keep treats as no
    // room.
    return range >> first && first <= 65'535 ? static_cast<uint16_t>(first) : 0;
}

/// A port for a server that keeps its ports and is free to choose: one below those that the system hands to outgoing
/// connections, which one of them may take while the server is down, so that its restart could not have it back; or
/// 0, the system's own choice, where there is no room below them.
uint16_t free_port_to_keep() {
    constexpr uint16_t lowest = 10'000;
    static const uint16_t end = first_outgoing_port();
    if (end <= lowest)
        return 0;
    thread_local std::mt19937 chance{std::random_device{}()};
    // Both bounds are included: an end of 32768 gives 10000 to 32767, while an end of 10000 has
    // already returned 0 above.
    return std::uniform_int_distribution<uint16_t>(lowest, end - 1)(chance);
}

} // namespace

// Leaves -1 behind, so that a single owner closes the number.
Network::Descriptor::Descriptor(Descriptor&& other) noexcept : m_number(std::exchange(other.m_number, -1)) {}

// Swaps instead of closing: the old number goes to the other object and is closed when that one is
// destroyed. In the constructor's loop this is what closes the socket of a failed attempt.
Network::Descriptor& Network::Descriptor::operator=(Descriptor&& other) noexcept {
    std::swap(m_number, other.m_number);
    return *this;
}

Network::Descriptor::~Descriptor() {
    if (m_number >= 0)
        ::close(m_number);
}

Network::Network(const Ports& ports, bool keeps_ports, const Faults& faults, Journal& journal)
    : m_faults(faults), m_journal(journal), m_waker(checked(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), "eventfd")) {
    for (size_t index = 0; index < ports.size(); ++index) {
        // Ends by the break or by an exception: once choosing is false, a taken port throws
        // instead of giving nothing. Each attempt opens a new socket.
        for (int attempt = 0;; ++attempt) {
            // A kept port must be had again; a free one to keep is looked for a hundred times, then left to the system.
            const bool choosing = ports[index] == 0 && keeps_ports && attempt < 100;
            m_listeners[index] =
                Descriptor(checked(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0), "socket"));
            if (const auto port = listen_on_loopback(m_listeners[index].get(),
                                                     choosing ? free_port_to_keep() : ports[index], choosing)) {
                m_ports[index] = *port;
                break;
            }
        }
    }
}

size_t Network::connection_count() const {
    // Closed connections stay in the map until the next sweep, so the map's size would count too
    // many.
    return std::ranges::count_if(m_connections, [](const auto& entry) { return !entry.second.closed; });
}

// The caller must hold the lock exactly once, because unlocking a recursive mutex gives up one
// level and a second would keep other threads out during the wait. The timeout must not be
// negative.
void Network::serve(std::unique_lock<std::recursive_mutex>& lock, std::chrono::milliseconds timeout,
                    const Listener& listener) {
    // The order matters below: the waker is entry 0 and the listener of dc n is entry n;
    // connections follow.
    std::vector<pollfd> watched = {{m_waker.get(), POLLIN, 0}};
    for (const Descriptor& socket : m_listeners)
        watched.push_back({socket.get(), POLLIN, 0});
    for (const auto& [id, connection] : m_connections) {
        if (m_faults.stall)
            break;
        // A connection whose delay runs out is closed then, whether or not anything else happens.
        if (connection.deadline != Time::max()) {
            // Rounded up, as rounding down would turn the last fraction of a millisecond into a
            // zero wait and make the loop spin until the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(connection.deadline - steady_clock::now());
            timeout = std::clamp(left, std::chrono::milliseconds(0), timeout);
        }
        const bool has_output = !connection.output.empty();
        // While output goes out in fragments, POLLOUT is left out: a writable socket would end the
        // poll at once. The short timeout brings the next piece instead.
        const bool is_pausing = has_output && m_faults.fragment_size != 0;
        if (is_pausing)
            timeout = std::min(timeout, fragment_pause);
        watched.push_back(
            {connection.socket.get(), static_cast<short>(has_output && !is_pausing ? POLLIN | POLLOUT : POLLIN), 0});
    }

    // Other threads may send or close meanwhile. The descriptors being polled stay open, as
    // closing marks and shuts down but leaves the erasing to sweep.
    lock.unlock();
    poll(watched.data(), watched.size(), static_cast<int>(timeout.count()));
    lock.lock();

    eventfd_t wakes = 0;
    // Resets the counter, or the next poll would return at once. The descriptor does not block, so
    // this is harmless when nobody called wake.
    eventfd_read(m_waker.get(), &wakes);
    for (int dc = 1; dc <= dc_count; ++dc) {
        if (watched[dc].revents != 0)
            accept_on(dc);
    }
    for (auto& [id, connection] : m_connections) {
        // Tried on every open connection, whatever poll said of it; one without data answers
        // EAGAIN and is left alone.
        if (!m_faults.stall && !connection.closed)
            receive(id, connection, listener);
        flush(connection);
    }
    sweep(listener);
}

// The eventfd keeps a count, so a wake that comes before the poll starts still ends it, and
// several merge into one.
void Network::wake() const {
    eventfd_write(m_waker.get(), 1);
}

void Network::accept_on(int dc) {
    Descriptor socket(accept4(m_listeners[dc - 1].get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    // A refused connection is accepted first and then dropped by the destructor, so the client
    // sees it open and close.
    if (socket.get() < 0 || m_faults.refuse_connections)
        return;
    // Without this the system could hold back small writes and join fragments that are meant to
    // travel apart.
    switch_on(socket.get(), IPPROTO_TCP, TCP_NODELAY);
    m_connections.emplace(++m_last_id, Connection{.socket = std::move(socket), .dc = dc});
}

void Network::receive(ConnectionId id, Connection& connection, const Listener& listener) {
    char buffer[1 << 16];
    // Takes at most 64 KiB a round; what remains keeps the socket readable for the next poll.
    const ssize_t size = recv(connection.socket.get(), buffer, sizeof buffer, 0);
    if (size < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (size <= 0)
        return close(id);
    try {
        connection.transport.receive({buffer, static_cast<size_t>(size)});
        take_frames(id, connection, listener);
    } catch (const std::exception& error) {
        // Still empty when the failure came before the client's first bytes had chosen a
        // transport.
        const std::string& transport = connection.transport.name();
        m_journal.note_violation("connection closed" + (transport.empty() ? "" : " (" + transport + ")") + ": "
                                 + error.what());
        close(id);
    }
}

void Network::take_frames(ConnectionId id, Connection& connection, const Listener& listener) {
    // Checked again for each frame, because on_frame may close the connection while further frames
    // wait in the transport.
    while (!connection.closed) {
        const std::optional<std::string> frame = connection.transport.next_frame();
        if (!frame)
            return;
        listener.on_frame(id, connection.dc, *frame, connection.transport.asks_quick_ack());
    }
}

void Network::flush(Connection& connection) {
    if (connection.closed || connection.output.empty() || m_faults.stall)
        return;
    size_t size = connection.output.size();
    if (m_faults.fragment_size != 0) {
        // A new connection's next_fragment is the clock's epoch, so its first piece need not wait.
        // With a fragment size of 4, ten bytes leave as 4, 4 and 2.
        if (steady_clock::now() < connection.next_fragment)
            return;
        connection.next_fragment = steady_clock::now() + fragment_pause;
        size = std::min(size, m_faults.fragment_size);
    }
    const ssize_t sent = ::send(connection.socket.get(), connection.output.data(), size, MSG_NOSIGNAL);
    // A partial or failed send keeps the rest in output for a later round; a lost peer is noticed
    // by receive.
    if (sent > 0)
        connection.output.erase(0, static_cast<size_t>(sent));
}

void Network::sweep(const Listener& listener) {
    std::erase_if(m_connections, [&](const auto& entry) {
        const bool is_over = entry.second.closed || entry.second.deadline < steady_clock::now();
        // The entry is still in the map during this call; erasing it afterwards closes its socket.
        if (is_over)
            listener.on_close(entry.first);
        return is_over;
    });
}

Network::Connection* Network::find_open(ConnectionId id) {
    const auto entry = m_connections.find(id);
    return entry == m_connections.end() || entry->second.closed ? nullptr : &entry->second;
}

void Network::send(ConnectionId id, std::string payload) {
    Connection* connection = find_open(id);
    if (!connection || !connection->transport.is_chosen())
        return;
    // Flips a bit before wrapping, so the framing, with any checksum, stays valid around the
    // damaged payload. The flag waits for a send that gets this far.
    if (std::exchange(m_corrupt_next, false))
        payload.back() ^= 1;
    connection->output += connection->transport.wrap(payload);
    connection->last_payload = std::move(payload);
    // Sent from the calling thread, so that a test which pushes can expect the bytes to be there.
    flush(*connection);
    // The serving thread may be polling without POLLOUT for this socket, so it must wake to build
    // a new set.
    if (!connection->output.empty())
        wake();
}

void Network::send_error(ConnectionId id, int32_t code) {
    // Goes through send, so the code also becomes the last payload that a replay repeats.
    send(id, Writer().int32(static_cast<uint32_t>(code)).bytes());
}

void Network::send_quick_ack(ConnectionId id, uint32_t token) {
    Connection* connection = find_open(id);
    if (!connection || !connection->transport.is_chosen())
        return;
    connection->output += connection->transport.quick_ack(token);
    flush(*connection);
    if (!connection->output.empty())
        wake();
}

void Network::close(ConnectionId id) {
    if (Connection* connection = find_open(id)) {
        // Ends the traffic at once but keeps the descriptor number, which a poll in progress may
        // still be using.
        shutdown(connection->socket.get(), SHUT_RDWR);
        connection->closed = true;
        wake();
    }
}

void Network::close_after(ConnectionId id, std::chrono::seconds delay) {
    if (Connection* connection = find_open(id))
        connection->deadline = steady_clock::now() + delay;
}

void Network::close_all() {
    for (const auto& [id, connection] : m_connections)
        close(id);
}

void Network::send_error_to_all(int32_t code) {
    for (const auto& [id, connection] : m_connections)
        send_error(id, code);
}

void Network::replay_last_frames() {
    for (const auto& [id, connection] : m_connections) {
        // The payload is copied into the call, so send can store it again as the last one. It is
        // wrapped afresh, with a new sequence number in the full transport.
        if (!connection.last_payload.empty())
            send(id, connection.last_payload);
    }
}

} // namespace localdc
