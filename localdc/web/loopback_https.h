#pragma once

// An HTTPS server on loopback, for the web stand-ins and for tests that need a web service. It knows nothing of what
// it serves: an answer function turns each whole request into the whole answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace localdc {

/// Who the server says it is: an authority made at start certifies `name`.
struct HttpsIdentity {
    std::string authority; ///< The authority's common name.
    std::string name = "localhost";
    bool loopback_address = false;     ///< Whether 127.0.0.1 is certified as well.
    bool name_in_subject_only = false; ///< The name only as the subject's common name, with no alternative names.
};

/// Listens on a free port of 127.0.0.1 and serves one connection after the other on a thread of its own. A request
/// is read whole, head and body by its Content-Length, up to 64 KiB; the answer is written and the connection closed.
class LoopbackHttps {
public:
    /// Called on the server's thread; it may block, and the server waits for it.
    using Answer = std::function<std::string(const std::string& request)>;

    LoopbackHttps(const HttpsIdentity& identity, Answer answer);
    /// Waits for the request being served: an answer function that blocks must be let go first.
    ~LoopbackHttps();
    LoopbackHttps(const LoopbackHttps&) = delete;
    LoopbackHttps& operator=(const LoopbackHttps&) = delete;

    uint16_t port() const;
    /// The authority's certificate, for a client to trust.
    std::string authority_pem() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace localdc
