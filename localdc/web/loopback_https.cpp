/*
 * Runs a small TLS server whose certificates are made in memory at construction. The constructor
 * signs the server's certificate with a fresh authority, loads it into the TLS context, binds the
 * listener and starts the thread last, so that run finds everything ready. Each accepted client
 * passes through serve: handshake, reading until is_whole_request agrees, the answer function with
 * watch_for_hangup beside it, then writing. Two stop sources steer this: ending belongs to the
 * server and is requested by the destructor, gone belongs to one connection and is requested by a
 * hangup or by ending.
 */
#include "localdc/web/loopback_https.h"

#include <csignal>
#include <cstdlib>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace localdc {
namespace {

// The release function is part of the type, so the pointer carries no deleter state, and the
// OpenSSL object is released on early returns and exceptions too.
template <typename T, auto release>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(release), release>>;

// Counts head and body together, as decrypted: 65,536 bytes still pass, one more ends the
// connection without an answer.
constexpr size_t request_size_max = 65'536;
// Bounds each single wait on a client's socket, not the whole connection; as clients are served
// one by one, a silent one would otherwise hold up the rest.
constexpr timeval patience{.tv_sec = 10, .tv_usec = 0};
constexpr int backlog = 8;

struct Certified {
    Owned<EVP_PKEY, EVP_PKEY_free> key{EVP_EC_gen("P-256")};
    Owned<X509, X509_free> certificate{X509_new()};
};

/// Without an issuer the certificate is an authority's, signed by itself.
Certified make_certified(const std::string& name, const Certified* issuer, const HttpsIdentity& identity = {}) {
    constexpr long ten_years = 10L * 365 * 24 * 60 * 60;
    Certified certified;
    X509* certificate = certified.certificate.get();
    X509_set_version(certificate, X509_VERSION_3);
    // Serial numbers must differ under one issuer: the authority signs itself as 1 and the
    // server's certificate as 2.
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), issuer ? 2 : 1);
    // Starts a day in the past, so a client whose clock runs somewhat behind still finds it valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -24 * 60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), ten_years);
    X509_set_pubkey(certificate, certified.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    const std::string names = "DNS:" + name + (identity.loopback_address ? ",IP:127.0.0.1" : "");
    const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
        issuer ? X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, names.c_str())
               : X509V3_EXT_conf_nid(nullptr, nullptr, NID_basic_constraints, "critical,CA:TRUE"));
    if (!issuer || !identity.name_in_subject_only)
        X509_add_ext(certificate, extension.get(), -1);
    const Certified& signer = issuer ? *issuer : certified;
    X509_set_issuer_name(certificate, X509_get_subject_name(signer.certificate.get()));
    // Signing comes last because the signature covers names, dates, key and extension; a field
    // changed afterwards would make it invalid.
    if (X509_sign(certificate, signer.key.get(), EVP_sha256()) <= 0)
        throw std::runtime_error("a loopback web server's certificate cannot be signed");
    return certified;
}

/// Whether the head has ended and as much body follows as it announces (the field's name of any case).
bool is_whole_request(std::string_view text) {
    // For "POST / HTTP/1.1" with "Content-Length: 5", head_size is 15 + 2 + 17 = 34, so the
    // request is whole at 34 + 4 + 5 = 43 bytes. Without the field, or without digits after it,
    // the body counts as empty.
    constexpr std::string_view head_end = "\r\n\r\n";
    const size_t head_size = text.find(head_end);
    if (head_size == text.npos)
        return false;
    std::string head(text.substr(0, head_size));
    for (char& c : head)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    constexpr std::string_view length_name = "content-length:";
    const size_t length_at = head.find(length_name);
    const size_t body_size =
        length_at == head.npos ? 0 : std::strtoul(head.c_str() + length_at + length_name.size(), nullptr, 10);
    return text.size() >= head_size + head_end.size() + body_size;
}

/// Requests `gone` once the client has hung up or its connection has been cut, unless `answered` comes first.
void watch_for_hangup(int client, std::stop_source& gone, const std::stop_token& answered) {
    const int woken = eventfd(0, EFD_CLOEXEC);
    if (woken < 0)
        return;
    {
        // Runs at once if answered was already requested, so no wake-up is lost. The inner block
        // destroys it before woken is closed, and its destructor waits for a running callback, so
        // nothing writes to a closed descriptor.
        const std::stop_callback wake(answered, [woken] { eventfd_write(woken, 1); });
        pollfd watched[] = {{client, POLLRDHUP, 0}, {woken, POLLIN, 0}};
        while (poll(watched, std::size(watched), -1) < 0 && errno == EINTR) {
        }
        if (watched[0].revents != 0)
            gone.request_stop();
    }
    close(woken);
}

} // namespace

struct LoopbackHttps::State {
    Certified authority;
    Answer answer;
    Owned<SSL_CTX, SSL_CTX_free> context{SSL_CTX_new(TLS_server_method())};
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    uint16_t port = 0;
    std::stop_source ending;
    std::thread thread;

    void listen_on_free_port() {
        // The port stays 0, which lets the kernel choose; getsockname then writes the chosen one
        // back into address.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        socklen_t size = sizeof address;
        if (bind(listener, generic, size) != 0 || listen(listener, backlog) != 0
            || getsockname(listener, generic, &size) != 0)
            throw std::runtime_error("a loopback web server cannot listen");
        port = ntohs(address.sin_port);
    }

    void run() {
        // Ends when accept fails, which the destructor brings about by shutting the listener down.
        // The client is closed only after serve has returned and its cut callback is gone, so cut
        // never touches a reused descriptor.
        for (int client; (client = accept(listener, nullptr, nullptr)) >= 0; close(client)) {
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
            serve(client);
        }
    }

    void serve(int client) {
        std::stop_source gone;
        // If ending was requested before this client was accepted, the callback runs right here
        // and the handshake fails.
        const std::stop_callback cut(ending.get_token(), [client, &gone] {
            gone.request_stop();
            shutdown(client, SHUT_RDWR); // which ends every wait on it
        });
        const Owned<SSL, SSL_free> session(SSL_new(context.get()));
        SSL_set_fd(session.get(), client);
        if (SSL_accept(session.get()) != 1)
            return;
        std::string request;
        while (!is_whole_request(request)) {
            char piece[4096];
            const int count = SSL_read(session.get(), piece, sizeof piece);
            if (count <= 0 || request.size() + count > request_size_max)
                return;
            request.append(piece, count);
        }
        std::string text;
        {
            // Leaving the block asks the watcher to stop and joins it, also when answer throws;
            // gone is therefore settled before it is tested below.
            const std::jthread watch(
                [&](const std::stop_token& answered) { watch_for_hangup(client, gone, answered); });
            text = answer(request, gone.get_token());
        }
        if (gone.stop_requested())
            return;
        SSL_write(session.get(), text.data(), static_cast<int>(text.size()));
        SSL_shutdown(session.get());
    }
};

LoopbackHttps::LoopbackHttps(const HttpsIdentity& identity, Answer answer)
    : m_state(new State{.authority = make_certified(identity.authority, nullptr), .answer = std::move(answer)}) {
    std::signal(SIGPIPE, SIG_IGN); // A client that gives up hangs up while we write.
    const Certified certified = make_certified(identity.name, &m_state->authority, identity);
    // The context takes its own references to certificate and key, so certified may go when the
    // constructor ends.
    SSL_CTX_use_certificate(m_state->context.get(), certified.certificate.get());
    SSL_CTX_use_PrivateKey(m_state->context.get(), certified.key.get());
    m_state->listen_on_free_port();
    m_state->thread = std::thread([state = m_state.get()] { state->run(); });
}

LoopbackHttps::~LoopbackHttps() {
    // First the served connection is cut, then the blocked accept is woken, then the thread is
    // joined. The listener is closed only after that, as its number could otherwise be reused
    // while the thread still accepts on it.
    m_state->ending.request_stop();
    shutdown(m_state->listener, SHUT_RDWR);
    m_state->thread.join();
    close(m_state->listener);
}

uint16_t LoopbackHttps::port() const {
    return m_state->port;
}

std::string LoopbackHttps::authority_pem() const {
    const Owned<BIO, BIO_free> pem(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(pem.get(), m_state->authority.certificate.get());
    char* text = nullptr;
    // text points into the BIO's own buffer, without a terminating zero, so it is copied by size
    // before pem is freed.
    const long size = BIO_get_mem_data(pem.get(), &text);
    return {text, static_cast<size_t>(size)};
}

} // namespace localdc
