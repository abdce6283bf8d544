#pragma once

#include "mtproto/connection.h"
#include "mtproto/rpc.h"

#include <functional>

/// A bound on what one `gzip_packed` object may make us allocate.
inline constexpr size_t unpacked_size_max = 4 * 1024 * 1024;

/// Replaces a `gzip_packed` object with what it holds, and leaves any other alone.
RpcFailure mtp_unpack(Bytes& object);

/// The up time at which the calling thread last received a packet, on any connection; zero before the first.
Duration mtp_last_heard();

/// The receiving half that calls and the idle pump share. It decrypts packets, opens containers, drops what has been
/// seen before, hands updates to the intake, takes new salts and collects acknowledgements.
class Inbox {
public:
    /// Gets each message that is not an update, with the id of the packet it came in.
    using Handler = std::function<void(ByteView body, uint64_t packet_msg_id)>;

    explicit Inbox(MtpConnection& connection) : m_connection(connection) {}

    /// Waits for one packet and handles all that is in it.
    RpcFailure receive(Duration timeout, const Handler& handler);

    /// Sends the acknowledgements collected so far, if any, and with them those due on the session.
    void acknowledge();

    /// Leaves those collected so far to go with the session's next request, except that a full `msgs_ack` goes now.
    void defer_acknowledgements();

    /// While a handler runs: whether its packet lies in the thread's receive buffer, where it stays until the thread
    /// receives again. A packet received while another was being handled goes with its receive.
    bool packet_stays() const { return m_packet_stays; }

private:
    void deliver(ByteView body, uint64_t packet_msg_id, const Handler& handler);
    void note(const MtpMessage& message);
    void note_answer(ByteView result);
    /// An answer to a request sent ahead, which nobody waits for yet, is kept with the request.
    bool keep_ahead_answer(ByteView result);
    /// An answer to a request whose call gave up on it: the updates that it carries are taken as if they had been
    /// pushed, and any other change that it tells has the worker fetch the difference. Errors are dropped.
    bool take_late_answer(ByteView result);
    void note_turned_down(ByteView complaint);

    MtpConnection& m_connection;
    std::vector<uint64_t> m_unacknowledged;
    bool m_packet_stays = false;
};
