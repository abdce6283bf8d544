#pragma once

#include "localdc/accounts.h"
#include "localdc/faults.h"
#include "localdc/mtproto/transport.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace localdc {

class Journal;

using ConnectionId = uint64_t;
using Ports = std::array<uint16_t, dc_count>;

/// The listening sockets and their connections, each framed by the transport that its client chose. Guarded by the
/// server's lock.
class Network {
public:
    struct Listener {
        /// An exception is a violation, and closes that connection.
        std::function<void(ConnectionId, int dc, std::string_view payload, bool asks_quick_ack)> on_frame;
        std::function<void(ConnectionId)> on_close;
    };

    /// A port of 0 takes a free one: for a server that keeps its ports, below those that the system hands to outgoing
    /// connections, which could take one while it is down; for any other, one that the system chooses, which leaves
    /// that range to those that keep theirs, lest one of them find its port taken when it starts again.
    Network(const Ports& ports, bool keeps_ports, const Faults& faults, Journal& journal);

    const Ports& ports() const { return m_ports; }
    size_t connection_count() const;

    /// Lets go of the lock until something happens, `wake` is called or the time is up; then deals with it.
    void serve(std::unique_lock<std::recursive_mutex>& lock, std::chrono::milliseconds timeout,
               const Listener& listener);
    void wake() const;

    /// Does nothing on a connection that is gone.
    void send(ConnectionId id, std::string payload);
    void send_error(ConnectionId id, int32_t code);
    /// The quick acknowledgement of a frame that asked for one, in the connection's framing.
    void send_quick_ack(ConnectionId id, uint32_t token);
    void close(ConnectionId id);
    void close_after(ConnectionId id, std::chrono::seconds delay);

    void close_all();
    void send_error_to_all(int32_t code);
    void replay_last_frames();
    void corrupt_next_frame() { m_corrupt_next = true; }

private:
    using Time = std::chrono::steady_clock::time_point;

    class Descriptor {
    public:
        explicit Descriptor(int number = -1) : m_number(number) {}
        Descriptor(Descriptor&& other) noexcept;
        Descriptor& operator=(Descriptor&& other) noexcept;
        ~Descriptor();

        int get() const { return m_number; }

    private:
        int m_number;
    };

    struct Connection {
        Descriptor socket;
        int dc = 0;
        bool closed = false;
        Transport transport;
        std::string output;
        std::string last_payload;
        Time next_fragment;
        Time deadline = Time::max();
    };

    Connection* find_open(ConnectionId id);
    void accept_on(int dc);
    void receive(ConnectionId id, Connection& connection, const Listener& listener);
    void take_frames(ConnectionId id, Connection& connection, const Listener& listener);
    void flush(Connection& connection);
    void sweep(const Listener& listener);

    const Faults& m_faults;
    Journal& m_journal;
    Ports m_ports;
    std::array<Descriptor, dc_count> m_listeners;
    Descriptor m_waker;
    std::map<ConnectionId, Connection> m_connections; // only the serving thread erases, as only it polls
    ConnectionId m_last_id = 0;
    bool m_corrupt_next = false;
};

} // namespace localdc
