/*
 * Carries packets over a socket, each behind its length in four little-endian bytes. `net_init()`
 * opens the socket library, which the shared `network` object holds along with the text of the
 * last recorded failure. A transfer that breaks off inside a packet closes the socket, because the
 * place in the stream is lost; the caller gets false or nothing and has to connect again.
 */
#include "mtproto/transport.h"

#include "base/ascii.h"
#include "base/latin1.h"
#include "mtproto/trace.h"
#include "platform/system/library.h"

#include <algorithm>
#include <array>

namespace {

constexpr Duration connect_timeout = 20s;
constexpr Duration send_timeout = 30s;
constexpr size_t drain_piece_size = 4096;

struct Network {
    LibraryBase library;
    std::string error_text;
};

Network network;

void note_connect_failure(const SocketError& error, std::string_view host, uint16_t port) {
    std::string call = "socket()";
    if (error.step == SocketError::Step::resolve)
        call = format_text("gethostbyname(%s)", host);
    else if (error.step == SocketError::Step::connect)
        call = format_text("connect(%s:%d)", host, port);
    mtp_log("%s failed\n", call);
    network.error_text = format_text("%s: Errno %ld", call, error.number);
}

bool net_send_all(Socket& socket, ByteView bytes) {
    if (socket.is_open() && socket.send(bytes, send_timeout))
        return true;
    network.error_text = format_text("send: %ld, Errno %ld", -1, socket.error_number());
    socket.close(); // Part of a packet may have left.
    return false;
}

/// For bytes of a packet that has begun to arrive.
bool net_recv_all(Socket& socket, ByteSpan buffer, Duration timeout) {
    while (!buffer.empty()) {
        // A failure, a timeout and the end of the stream all count as 0 here and close the socket.
        // The timeout runs anew for each piece, so a slow packet may take longer in total.
        const size_t count = socket.receive(buffer, timeout).value_or(0);
        if (count == 0) {
            socket.close();
            return false;
        }
        buffer = buffer.subspan(count);
    }
    return true;
}

void drain(Socket& socket, size_t count, Duration timeout) {
    std::array<uint8_t, drain_piece_size> scratch;
    while (count > 0) {
        // 10000 bytes go in pieces of 4096, 4096 and 1808.
        const ByteSpan piece = ByteSpan(scratch).first(std::min(count, scratch.size()));
        if (!net_recv_all(socket, piece, timeout))
            return;
        count -= piece.size();
    }
}

} // namespace

bool net_init() {
    if (!network.library)
        network.library = OpenLibrary("bsdsocket.library", 4);
    if (network.library)
        return true;
    mtp_log("cannot open bsdsocket.library v4+\n");
    network.error_text = "bsdsocket.library v4 nicht zu öffnen (Stack läuft?)"_l1;
    return false;
}

void net_exit() {
    network.library.reset();
}

// Success does not clear the text and receiving does not set it, so it is of use only right after
// another call here has failed.
const std::string& net_last_error() {
    return network.error_text;
}

std::string net_version_text() {
    if (!network.library)
        return "-";
    const Library& library = *network.library;
    if (library.id_string.empty())
        return format_text("bsdsocket.library %u.%u", library.version, library.revision);
    return std::string(trim(library.id_string));
}

Socket net_connect(std::string_view host, uint16_t port) {
    Socket socket;
    // Failure shows only in the returned socket, which is then closed.
    if (const auto error = socket.connect(host, port, connect_timeout)) {
        note_connect_failure(*error, host, port);
        socket.close();
    }
    return socket;
}

bool net_set_sigio(Socket& socket, SignalMask signals) {
    if (!socket.is_open()) {
        network.error_text = format_text("IoctlSocket(FIOASYNC): Errno %ld", socket.error_number());
        return false;
    }
    socket.set_signal(signals);
    return true;
}

bool net_send_hello(Socket& socket) {
    static constexpr std::array<uint8_t, 4> hello{0xEE, 0xEE, 0xEE, 0xEE};
    return net_send_all(socket, hello);
}

bool net_send_frame(Socket& socket, ByteView payload) {
    Bytes frame;
    append_le(frame, static_cast<uint32_t>(payload.size()));
    append(frame, payload);
    return net_send_all(socket, frame);
}

std::optional<Bytes> net_recv_frame(Socket& socket, Duration timeout, size_t capacity) {
    Bytes payload;
    const auto frame = net_recv_frame_into(socket, payload, timeout, capacity);
    if (!frame)
        return std::nullopt;
    payload.resize(frame->size());
    return payload;
}

std::optional<ByteSpan> net_recv_frame_into(Socket& socket, Bytes& buffer, Duration timeout, size_t capacity) {
    std::array<uint8_t, sizeof(uint32_t)> head;
    // When nothing arrives in time, no byte of a frame has been read, so the socket stays open and
    // the caller may simply try again.
    if (!socket.is_open() || socket.wait_readable(timeout) != Readiness::readable
        || !net_recv_all(socket, head, timeout))
        return std::nullopt;

    const size_t size = load_le<uint32_t>(head);
    // The length is checked before the buffer grows to it. Reading the oversized body away leaves
    // the stream at the next frame, so the connection can go on.
    if (size > capacity) {
        mtp_log("frame too large: %lu > %lu — draining body\n", size, capacity);
        drain(socket, size, timeout);
        return std::nullopt;
    }
    // The buffer grows but never shrinks, so that it can serve many frames. The length of this one
    // is that of the returned span, which points into the buffer.
    if (buffer.size() < size)
        buffer.resize(size);
    const ByteSpan payload = ByteSpan(buffer).first(size);
    if (!net_recv_all(socket, payload, timeout))
        return std::nullopt;
    return payload;
}

std::optional<int32_t> net_transport_error(ByteView packet) {
    // A bare four-byte packet is an error code; an encrypted one has at least 56 bytes, so the two
    // cannot be confused.
    if (packet.size() != sizeof(int32_t))
        return std::nullopt;
    mtp_log("transport error: %ld\n", load_le<int32_t>(packet));
    return load_le<int32_t>(packet);
}
