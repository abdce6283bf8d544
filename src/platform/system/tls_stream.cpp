/*
 * Runs a TLS client session in which OpenSSL reads and writes memory buffers and a `Socket`
 * carries the bytes. `drive` is the centre: it repeats an OpenSSL call, sends what the call
 * produced with `flush` and brings in what it lacks with `fill`. `handshake` has to come before
 * `send` and `receive`, as `drive` fails at once without a session. The timeout and the deadline
 * are applied at the socket, through `patience`.
 */
#include "platform/system/tls_stream.h"

#include "platform/system/openssl.h"
#include "platform/system/paths.h"

#include <array>

namespace {

constexpr const char* tls13_suites = "TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256:TLS_AES_128_GCM_SHA256";
constexpr size_t record_size = 16384;

bool trust(SSL_CTX* context, std::string_view ca_file) {
    if (ca_file.empty())
        return libssl().SSL_CTX_set_default_verify_paths(context) == 1;
    return libssl().SSL_CTX_load_verify_file(context, host_path(ca_file).c_str()) == 1;
}

bool expect_host(SSL* session, const std::string& host) {
    // This succeeds only when `host` is an IP address, which the certificate must then contain.
    // Server name indication is for names alone, so none is set in that case.
    if (libcrypto().X509_VERIFY_PARAM_set1_ip_asc(libssl().SSL_get0_param(session), host.c_str()) == 1)
        return true;
    // A name counts only among the certificate's alternative names, never in its subject, as browsers have it.
    libssl().SSL_set_hostflags(session, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS | X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
    // An empty name has to be refused, because `SSL_set1_host` would take it as a wish for no name
    // check at all.
    return !host.empty()
           && libssl().SSL_ctrl(session, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                                const_cast<char*>(host.c_str()))
                  == 1
           && libssl().SSL_set1_host(session, host.c_str()) == 1;
}

} // namespace

/// OpenSSL works on memory only. The bytes go through our socket, and so keep its clock and its way to be stopped.
struct TlsStream::State {
    Socket socket;
    Timeout timeout;
    Duration deadline = Duration::max();
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context{nullptr, libssl().SSL_CTX_free};
    std::unique_ptr<SSL, decltype(&SSL_free)> session{nullptr, libssl().SSL_free};
    bool peer_closed = false;
    std::string error_text;

    Timeout patience() const {
        // The maximum stands for no deadline. With a timeout of 30 s and 12 s left, the wait is 12
        // s; once the deadline has passed, it is zero.
        if (deadline == Duration::max())
            return timeout;
        const Duration left = std::max(deadline - GetUpTime(), Duration::zero());
        return std::min(timeout.value_or(left), left);
    }

    bool flush() {
        std::array<uint8_t, record_size> buffer;
        for (size_t count = 0;
             libcrypto().BIO_read_ex(libssl().SSL_get_wbio(session.get()), buffer.data(), buffer.size(), &count)
             == 1;) {
            if (!socket.send(std::span(buffer).first(count), patience()))
                return false;
        }
        return true;
    }

    bool fill() {
        std::array<uint8_t, record_size> buffer;
        // The clock is checked before the socket is asked, or a peer that always has data ready
        // could carry the call past its deadline.
        const std::optional<size_t> count = GetUpTime() < deadline ? socket.receive(buffer, patience()) : std::nullopt;
        // A count of 0 is the peer's end of the connection, while an empty optional is a failure.
        // The empty one also compares as less than 0 below, so neither feeds the session.
        peer_closed = count == 0U;
        return count > 0U
               && libcrypto().BIO_write(libssl().SSL_get_rbio(session.get()), buffer.data(), static_cast<int>(*count))
                      > 0;
    }

    /// Repeats an OpenSSL call, feeding it from the socket, until it succeeds or fails for good.
    template <typename Call>
    bool drive(Call call) {
        while (session) {
            // `SSL_get_error` looks at the thread's error queue, where an old entry would spoil
            // its answer.
            libcrypto().ERR_clear_error();
            const int error = libssl().SSL_get_error(session.get(), call(session.get()));
            // Comes before the error is judged: the peer answers only what it has received, and an
            // alert about a failure should go out as well.
            const bool flushed = flush();
            if (error == SSL_ERROR_NONE && flushed)
                return true;
            if (error != SSL_ERROR_WANT_READ || !flushed || !fill())
                break;
        }
        // There is no reason in the queue when it was the socket that failed or ended.
        const char* reason = libcrypto().ERR_reason_error_string(libcrypto().ERR_peek_last_error());
        error_text = reason ? reason : "the connection ended";
        return false;
    }
};

TlsStream::TlsStream(Socket socket, Timeout timeout) : m_state(std::make_unique<State>()) {
    m_state->socket = std::move(socket);
    m_state->timeout = timeout;
}

TlsStream::~TlsStream() {
    // The closing notice belongs to a finished handshake only. It is sent with a timeout of zero
    // and no answer is awaited, so that the destructor does not hang on a slow peer.
    if (m_state->session && libssl().SSL_is_init_finished(m_state->session.get())) {
        m_state->timeout = 0s;
        libssl().SSL_shutdown(m_state->session.get());
        m_state->flush();
    }
}

void TlsStream::set_deadline(Duration up_time) {
    m_state->deadline = up_time;
}

TlsStream::Outcome TlsStream::handshake(std::string_view host, std::string_view ca_file) {
    m_state->context.reset(libssl().SSL_CTX_new(libssl().TLS_client_method()));
    SSL_CTX* context = m_state->context.get();
    if (!context)
        return Outcome::handshake_failed;
    if (!trust(context, ca_file))
        return Outcome::no_authorities;
    // These settings must precede `SSL_new`, which copies them from the context into the session.
    libssl().SSL_CTX_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    libssl().SSL_CTX_set_ciphersuites(context, tls13_suites);
    libssl().SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);

    m_state->session.reset(libssl().SSL_new(context));
    SSL* session = m_state->session.get();
    if (!session || !expect_host(session, std::string(host)))
        return Outcome::handshake_failed;
    // The session owns both buffers from here on. The first is the one that `fill` writes to, the
    // second the one that `flush` empties.
    libssl().SSL_set_bio(session, libcrypto().BIO_new(libcrypto().BIO_s_mem()),
                         libcrypto().BIO_new(libcrypto().BIO_s_mem()));
    if (m_state->drive(libssl().SSL_connect))
        return Outcome::connected;

    // Tells a refused certificate from any other failure, for which the verdict is still
    // `X509_V_OK` and the text from `drive` stays.
    const long verdict = libssl().SSL_get_verify_result(session);
    if (verdict == X509_V_OK)
        return Outcome::handshake_failed;
    m_state->error_text = libcrypto().X509_verify_cert_error_string(verdict);
    return Outcome::certificate_refused;
}

bool TlsStream::send(ByteView bytes) {
    size_t count = 0;
    // By default OpenSSL reports success only when all the bytes are written, so `count` needs no
    // look. A repeated call must pass the same bytes again, which the lambda does.
    return bytes.empty() || m_state->drive([&](SSL* session) {
        return libssl().SSL_write_ex(session, bytes.data(), bytes.size(), &count);
    });
}

std::optional<size_t> TlsStream::receive(ByteSpan buffer) {
    size_t count = 0;
    if (m_state->drive(
            [&](SSL* session) { return libssl().SSL_read_ex(session, buffer.data(), buffer.size(), &count); }))
        return count;
    // The end of the stream gives 0 whether or not the peer announced it; `closed_cleanly` tells
    // the two apart. Other failures, such as a timeout, give nothing.
    return m_state->peer_closed || closed_cleanly() ? std::optional<size_t>(0) : std::nullopt;
}

bool TlsStream::closed_cleanly() const {
    return m_state->session && (libssl().SSL_get_shutdown(m_state->session.get()) & SSL_RECEIVED_SHUTDOWN) != 0;
}

const std::string& TlsStream::error_text() const {
    return m_state->error_text;
}
