#include "support/https/https_server.h"

#include "base/ascii.h"
#include "base/format.h"
#include "base/verify.h"
#include "platform/system/files.h"

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

template <typename T, auto release>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(release), release>>;

struct Identity {
    Owned<EVP_PKEY, EVP_PKEY_free> key{EVP_EC_gen("P-256")};
    Owned<X509, X509_free> certificate{X509_new()};
};

/// Without an issuer the certificate is an authority's, signed by itself.
Identity make_identity(const std::string& name, const Identity* issuer) {
    constexpr long one_day = 24 * 60 * 60;
    Identity identity;
    X509* certificate = identity.certificate.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -one_day);
    X509_gmtime_adj(X509_getm_notAfter(certificate), one_day);
    X509_set_pubkey(certificate, identity.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC, bytes_of(name).data(), -1, -1,
                               0);

    const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
        issuer ? X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, ("DNS:" + name).c_str())
               : X509V3_EXT_conf_nid(nullptr, nullptr, NID_basic_constraints, "critical,CA:TRUE"));
    X509_add_ext(certificate, extension.get(), -1);

    const Identity& signer = issuer ? *issuer : identity;
    X509_set_issuer_name(certificate, X509_get_subject_name(signer.certificate.get()));
    VERIFY(X509_sign(certificate, signer.key.get(), EVP_sha256()) > 0, "The test certificate cannot be signed");
    return identity;
}

bool is_whole_request(std::string_view text) {
    constexpr std::string_view head_end = "\r\n\r\n";
    constexpr std::string_view length_name = "Content-Length:";
    const size_t head_size = text.find(head_end);
    if (head_size == text.npos)
        return false;
    const size_t length_at = text.substr(0, head_size).find(length_name);
    const size_t body_size = length_at == text.npos ? 0 : leading_integer(text.substr(length_at + length_name.size()));
    return text.size() >= head_size + head_end.size() + body_size;
}

} // namespace

struct HttpsServer::State {
    Identity authority = make_identity("Test authority", nullptr);
    Owned<SSL_CTX, SSL_CTX_free> context{SSL_CTX_new(TLS_server_method())};
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    uint16_t port = 0;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    std::string answer;
    std::vector<std::string> requests;

    void listen_on_free_port() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        socklen_t size = sizeof address;
        VERIFY(bind(listener, generic, size) == 0 && listen(listener, 4) == 0
                   && getsockname(listener, generic, &size) == 0,
               "The test server cannot listen");
        port = ntohs(address.sin_port);
    }

    void run() {
        for (int client; (client = accept(listener, nullptr, nullptr)) >= 0; close(client))
            serve(client);
    }

    void serve(int client) {
        const Owned<SSL, SSL_free> session(SSL_new(context.get()));
        SSL_set_fd(session.get(), client);
        if (SSL_accept(session.get()) != 1)
            return;
        std::string request;
        while (!is_whole_request(request)) {
            char piece[1024];
            const int count = SSL_read(session.get(), piece, sizeof piece);
            if (count <= 0)
                return;
            request.append(piece, count);
        }
        std::unique_lock lock(mutex);
        requests.push_back(request);
        released.wait(lock, [&] { return !held; });
        SSL_write(session.get(), answer.data(), static_cast<int>(answer.size()));
        SSL_shutdown(session.get());
    }
};

HttpsServer::HttpsServer(std::string_view certified_name) : m_state(std::make_unique<State>()) {
    std::signal(SIGPIPE, SIG_IGN); // A client that refuses us hangs up while we write.
    const Identity identity = make_identity(std::string(certified_name), &m_state->authority);
    SSL_CTX_use_certificate(m_state->context.get(), identity.certificate.get());
    SSL_CTX_use_PrivateKey(m_state->context.get(), identity.key.get());
    answer(200, "");
    m_state->listen_on_free_port();
    m_state->thread = std::thread([this] { m_state->run(); });
}

HttpsServer::~HttpsServer() {
    release();
    shutdown(m_state->listener, SHUT_RDWR);
    m_state->thread.join();
    close(m_state->listener);
}

Endpoint HttpsServer::endpoint() const {
    return {"localhost", m_state->port};
}

void HttpsServer::make_trusted() const {
    ServiceSettings settings = service_settings();
    settings.ca_file = write_ca_file();
    set_service_settings(std::move(settings));
}

std::string HttpsServer::write_ca_file() const {
    const Owned<BIO, BIO_free> pem(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(pem.get(), m_state->authority.certificate.get());
    uint8_t* text = nullptr;
    const size_t size = BIO_get_mem_data(pem.get(), &text);

    const std::string path = format_text("ENVARC:authority-%u.pem", m_state->port);
    VERIFY(write_file(path, {text, size}), "The test authority cannot be written");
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
