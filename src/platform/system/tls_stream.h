#pragma once

#include "platform/system/socket.h"

/// TLS 1.2 or later over a connected socket, as a client that insists on a valid certificate for the server's name.
class TlsStream {
public:
    enum class Outcome { connected, no_authorities, certificate_refused, handshake_failed };

    /// `timeout` bounds each wait for the peer, in every call.
    TlsStream(Socket socket, Timeout timeout);
    ~TlsStream();

    /// Makes every call fail once `GetUpTime` has passed this, however steadily the peer keeps sending.
    void set_deadline(Duration up_time);

    /// `ca_file` is a program path; empty trusts the host's own authorities.
    Outcome handshake(std::string_view host, std::string_view ca_file);

    bool send(ByteView bytes);

    /// As `Socket::receive`.
    std::optional<size_t> receive(ByteSpan buffer);

    /// Whether the peer announced the end of the stream. Without that, an end can be an attacker's cut.
    bool closed_cleanly() const;

    /// The library's words for the last failure.
    const std::string& error_text() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
