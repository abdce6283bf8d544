#pragma once

// The web services that a client asks beside the messaging service, on loopback: a place search over a small
// gazetteer, and a card tokeniser that treats cards as a processor in test mode does.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace localdc {

/// One HTTPS server on a free port of 127.0.0.1 for all of them, certified for "localhost" by an authority made at
/// start. It serves one connection after the other on a thread of its own.
class WebStandIns {
public:
    WebStandIns();
    ~WebStandIns();
    WebStandIns(const WebStandIns&) = delete;
    WebStandIns& operator=(const WebStandIns&) = delete;

    uint16_t port() const;
    /// The authority's certificate, for the client to trust.
    std::string authority_pem() const;
    /// The first line of every request, oldest first.
    std::vector<std::string> requests() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

struct WebAnswer {
    int status;
    std::string body;
};

/// What a stand-in answers to one whole request, head and body; `now` is in Unix seconds.
WebAnswer web_answer(std::string_view request, int64_t now);

} // namespace localdc
