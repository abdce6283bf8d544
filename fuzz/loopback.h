#pragma once

// A TCP connection over loopback whose far end the fuzzer writes, for the readers that take a socket.

#include "base/verify.h"
#include "mtproto/transport.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class Loopback {
public:
    Loopback() {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        VERIFY(m_listener >= 0 && bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) == 0
                   && listen(m_listener, 4) == 0
                   && getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) == 0,
               "There is no loopback port to listen on");
        m_port = ntohs(address.sin_port);
    }
    Loopback(const Loopback&) = delete;
    ~Loopback() { close(m_listener); }

    /// A new connection whose far end has sent `bytes` and then closed its side, so that no read waits.
    Socket connect_with(ByteView bytes) {
        Socket near = net_connect("127.0.0.1", m_port);
        const int far = accept(m_listener, nullptr, nullptr);
        VERIFY(near.is_open() && far >= 0, "The loopback connection failed");
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t count = ::send(far, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            VERIFY(count > 0, "The loopback connection takes no more");
            sent += static_cast<size_t>(count);
        }
        shutdown(far, SHUT_WR);
        if (m_far >= 0)
            close(m_far);
        m_far = far; // kept open, so that what the reader sends back has somewhere to go
        return near;
    }

private:
    int m_listener = -1;
    int m_far = -1;
    uint16_t m_port = 0;
};
