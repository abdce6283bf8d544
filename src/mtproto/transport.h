#pragma once

// TCP-Intermediate: a hello once per connection, then each packet behind its length. Every wait is bounded, and ends
// at once while the task's `SIGBREAKF_CTRL_C` is set.

#include "platform/system/socket.h"

/// Room for the largest file part or list, and a bound on what the other side can make us allocate.
inline constexpr size_t frame_size_max = 2 * 1024 * 1024;

/// Opens the network library, unless it is open.
[[nodiscard]] bool net_init();
void net_exit();

/// What the last failure to open, connect or send has said. Success does not clear it.
const std::string& net_last_error();

/// The network library's name and version; "-" while it is closed.
std::string net_version_text();

/// The socket is not open when this failed.
Socket net_connect(std::string_view host, uint16_t port);

/// Has `signals` raised at the calling task when data arrives.
[[nodiscard]] bool net_set_sigio(Socket& socket, SignalMask signals);

[[nodiscard]] bool net_send_hello(Socket& socket);
[[nodiscard]] bool net_send_frame(Socket& socket, ByteView payload);

/// One packet; `timeout` bounds each wait. A packet that is too large is read and dropped. When one breaks off half
/// way the stream is out of step, and the socket is closed.
std::optional<Bytes> net_recv_frame(Socket& socket, Duration timeout, size_t capacity = frame_size_max);

/// The same into `buffer`, which only grows: a connection that receives many frames allocates and clears it once.
/// The frame is the first bytes of the buffer.
std::optional<ByteSpan> net_recv_frame_into(Socket& socket, Bytes& buffer, Duration timeout,
                                            size_t capacity = frame_size_max);

/// The code, when the packet is the service's four-byte way of refusing to talk.
std::optional<int32_t> net_transport_error(ByteView packet);
