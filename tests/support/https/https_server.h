#pragma once

#include "core/service_settings.h"

#include <memory>

/// The local service's loopback web server, under a certificate authority made for the occasion. It serves one
/// connection after the other on a thread of its own, and gives every request the same answer.
class HttpsServer {
public:
    /// Where the certificate names the server: among its alternative names, or only as the subject's common name.
    enum class NameIn { alternative_names, subject_only };

    explicit HttpsServer(std::string_view certified_name = "localhost", NameIn name_in = NameIn::alternative_names);
    ~HttpsServer();

    Endpoint endpoint() const;

    /// Makes the server's authority the one that the service settings trust.
    void make_trusted() const;

    /// Writes the authority's certificate and returns its program path.
    std::string write_ca_file() const;

    void answer(int status, std::string_view body);

    /// Answers with exactly this, head and all.
    void answer_raw(std::string text);

    /// From now on a request is read and noted, and its answer waits for `release`; one whose client hangs up first,
    /// or that is still held when the server ends, is never sent.
    void hold();
    void release();

    /// Each with its head and body, oldest first.
    std::vector<std::string> requests() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
