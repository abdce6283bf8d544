#pragma once

// An HTTPS server on loopback, for the web stand-ins and for tests that need a web service. It knows nothing of what
// it serves: an answer function turns each whole request into the whole answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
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
/// A client that ends its sending counts as gone: the clients served send their request and wait with the connection
/// open.
class LoopbackHttps {
public:
    /// Called on the server's thread; it may block, and the server waits for it. `gone` is requested to stop once
    /// the client has hung up or the server is ending: an answer that waits should end then, and is not sent.
    using Answer = std::function<std::string(const std::string& request, std::stop_token gone)>;

    LoopbackHttps(const HttpsIdentity& identity, Answer answer);
    /// Cuts the connection being served, which ends its answer, and waits for that.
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
