/*
 * Answers HTTPS requests on the server's thread while recording them for callers on other threads.
 * Each request passes from LoopbackHttps to State::answer, which notes its first line, has
 * web_answer decide status and body, and wraps both in an HTTP/1.1 response. The mutex guards the
 * record that both sides share.
 */
#include "localdc/web/stand_ins.h"

#include "localdc/web/loopback_https.h"

#include <chrono>
#include <mutex>

namespace localdc {

struct WebStandIns::State {
    mutable std::mutex mutex;
    std::vector<std::string> requests;
    // Declared last: its thread may call answer as soon as it is constructed, and its destructor
    // joins that thread while mutex and requests still exist.
    LoopbackHttps server{{.authority = "Local service authority", .name = "localhost", .loopback_address = true},
                         [this](const std::string& request, std::stop_token) { return answer(request); }};

    std::string answer(const std::string& request) {
        {
            const std::lock_guard lock(mutex);
            requests.push_back(request.substr(0, request.find("\r\n")));
        }
        const auto now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
        const WebAnswer answer = web_answer(request, now.count());
        return "HTTP/1.1 " + std::to_string(answer.status) + " Answer\r\nContent-Type: "
               + "application/json\r\nContent-Length: " + std::to_string(answer.body.size())
               + "\r\nConnection: close\r\n\r\n" + answer.body;
    }
};

WebStandIns::WebStandIns() : m_state(std::make_unique<State>()) {}

WebStandIns::~WebStandIns() = default;

uint16_t WebStandIns::port() const {
    return m_state->server.port();
}

std::string WebStandIns::authority_pem() const {
    return m_state->server.authority_pem();
}

std::vector<std::string> WebStandIns::requests() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

} // namespace localdc
