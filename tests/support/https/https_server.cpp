/*
 * Gives every request one stored text, out of a state that the test's thread and the server's
 * thread share under a mutex. A request is noted before it is answered, so a test can see it in
 * `requests` while `hold` keeps its answer back. `answer` builds the text, `answer_raw` stores it,
 * and `release` wakes the waiting thread. `make_trusted` writes the authority to a file and names
 * that file in the service settings.
 */
#include "support/https/https_server.h"

#include "base/format.h"
#include "base/verify.h"
#include "localdc/web/loopback_https.h"
#include "platform/system/files.h"

#include <condition_variable>
#include <mutex>

struct HttpsServer::State {
    std::mutex mutex;
    // The `_any` kind, because the plain condition variable has no wait that takes a stop token.
    std::condition_variable_any released;
    bool held = false;
    std::string answer;
    std::vector<std::string> requests;
    // Last, so that it stops serving before what its answers use goes.
    localdc::LoopbackHttps server;

    State(std::string_view certified_name, NameIn name_in)
        : server({.authority = "Test authority",
                  .name = std::string(certified_name),
                  .name_in_subject_only = name_in == NameIn::subject_only},
                 [this](const std::string& request, std::stop_token gone) { return answer_to(request, gone); }) {}

    std::string answer_to(const std::string& request, const std::stop_token& gone) {
        std::unique_lock lock(mutex);
        requests.push_back(request);
        // Gives up the mutex while it waits, so that `answer` and `release` can take it. The
        // answer is read only afterwards: one set during the hold is the one returned. A stop
        // request ends the wait as well.
        released.wait(lock, gone, [&] { return !held; });
        return answer;
    }
};

HttpsServer::HttpsServer(std::string_view certified_name, NameIn name_in)
    : m_state(std::make_unique<State>(certified_name, name_in)) {
    answer(200, "");
}

HttpsServer::~HttpsServer() = default;

Endpoint HttpsServer::endpoint() const {
    return {"localhost", m_state->server.port()};
}

void HttpsServer::make_trusted() const {
    ServiceSettings settings = service_settings();
    settings.ca_file = write_ca_file();
    set_service_settings(std::move(settings));
}

std::string HttpsServer::write_ca_file() const {
    const std::string pem = m_state->server.authority_pem();
    // The port in the name keeps the files of two servers that run at once apart.
    const std::string path = format_text("ENVARC:authority-%u.pem", m_state->server.port());
    VERIFY(write_file(path, bytes_of(pem)), "The test authority cannot be written");
    return path;
}

void HttpsServer::answer(int status, std::string_view body) {
    answer_raw(format_text("HTTP/1.1 %d Answer\r\nContent-Length: %lu\r\n\r\n%s", status, body.size(), body));
}

void HttpsServer::answer_raw(std::string text) {
    const std::lock_guard lock(m_state->mutex);
    m_state->answer = std::move(text);
}

void HttpsServer::hold() {
    const std::lock_guard lock(m_state->mutex);
    m_state->held = true;
}

void HttpsServer::release() {
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->held = false;
    }
    m_state->released.notify_all();
}

std::vector<std::string> HttpsServer::requests() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}
