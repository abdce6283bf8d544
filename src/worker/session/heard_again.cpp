/*
 * Takes the connection's serial and its count of received messages as a mark when a call goes
 * unanswered; once either differs, the service has spoken and the call may go again.
 */
#include "worker/session/heard_again.h"

#include "mtproto/connection.h"
#include "worker/session/session.h"

AskedAgainOnceHeard::Silence AskedAgainOnceHeard::now() {
    const MtpConnection& connection = main_connection();
    return {connection.socket_serial, connection.session.recv_count};
}

void AskedAgainOnceHeard::note(bool unanswered) {
    m_silence = unanswered ? std::optional(now()) : std::nullopt;
}

bool AskedAgainOnceHeard::is_silent() const {
    return m_silence && *m_silence == now();
}

bool AskedAgainOnceHeard::take_try() {
    if (!m_silence || is_silent() || m_tries >= most_tries || !worker_connected() || worker_login_state() != LOGIN_IDLE
        || !worker_logged_in())
        return false;
    ++m_tries;
    // One silence gives one try: without a new `note(true)` from the caller, the next call returns
    // false.
    m_silence.reset();
    return true;
}
