// The three answers of the key exchange. The random source is made to repeat itself, so that the fuzzer knows the
// nonces and can encrypt the inner answer as the service would; the input gives the bodies of the three answers,
// each behind a two-byte length. In them 16 bytes of 0xA1 stand for our nonce and 16 bytes of 0xB2 for the
// service's, 8 bytes of 0xC3 for the fingerprint of the key; the second body is the plaintext of the inner answer.

#define OPENSSL_SUPPRESS_DEPRECATED

#include "loopback.h"
#include "mtproto/app_settings.h"
#include "mtproto/connection.h"
#include "mtproto/handshake.h"
#include "tl/ids.h"
#include "tl/writer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

namespace {

/// A stream of bytes that starts again with every input.
struct RepeatingSource {
    uint64_t state = 0;
    size_t drawn = 0;
};

RepeatingSource source;

int repeat_bytes(unsigned char* out, int count) {
    for (int at = 0; at < count; ++at, ++source.drawn) {
        source.state = source.state * 6364136223846793005u + 1442695040888963407u;
        out[at] = static_cast<unsigned char>(source.state >> 56);
    }
    return 1;
}

int repeat_status() {
    return 1;
}

RAND_METHOD repeating_method = {.seed = nullptr,
                                .bytes = repeat_bytes,
                                .cleanup = nullptr,
                                .add = nullptr,
                                .pseudorand = repeat_bytes,
                                .status = repeat_status};

Bytes draw(size_t count) {
    Bytes bytes(count);
    repeat_bytes(bytes.data(), static_cast<int>(count));
    return bytes;
}

void replace(Bytes& body, uint8_t marker, ByteView with) {
    for (size_t at = 0; at + with.size() <= body.size(); ++at) {
        if (std::all_of(body.begin() + at, body.begin() + at + with.size(), [&](uint8_t b) { return b == marker; }))
            copy_bytes(ByteSpan(body).subspan(at, with.size()), with);
    }
}

Bytes plain_frame(uint64_t msg_id, ByteView body) {
    Bytes frame;
    append_le(frame, static_cast<uint32_t>(20 + body.size()));
    append_le(frame, uint64_t{0});
    append_le(frame, msg_id);
    append_le(frame, static_cast<uint32_t>(body.size()));
    append(frame, body);
    return frame;
}

IgeKey temporary_key(ByteView new_nonce, ByteView server_nonce) {
    Bytes material;
    for (const Sha1Digest& digest : {crypto_sha1({new_nonce, server_nonce}), crypto_sha1({server_nonce, new_nonce}),
                                     crypto_sha1({new_nonce, new_nonce})})
        append(material, digest);
    append(material, new_nonce.first(4));
    IgeKey key;
    copy_bytes(key.key, ByteView(material).first(32));
    copy_bytes(key.iv, ByteView(material).last(32));
    return key;
}

RsaKey made_server_key() {
    EVP_PKEY* pair = EVP_RSA_gen(2048);
    BIO* memory = BIO_new(BIO_s_mem());
    VERIFY(pair && memory && PEM_write_bio_PUBKEY(memory, pair) == 1, "There is no RSA key");
    char* text = nullptr;
    const long size = BIO_get_mem_data(memory, &text);
    auto key = crypto_load_rsa_key(std::string_view(text, static_cast<size_t>(size)));
    BIO_free(memory);
    EVP_PKEY_free(pair);
    VERIFY(key.has_value(), "The RSA key cannot be read");
    return std::move(*key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = net_init();
    static Loopback loopback;
    static const RsaKey server_key = made_server_key();
    static const bool repeating = RAND_set_rand_method(&repeating_method) == 1;
    VERIFY(ready && repeating, "The fuzzer cannot start");

    // The nonce and new_nonce are the first two draws of the exchange.
    source = {};
    const Bytes nonce = draw(16);
    const Bytes new_nonce = draw(32);
    source = {};

    std::array<Bytes, 3> bodies;
    ByteView rest(data, size);
    for (Bytes& body : bodies) {
        if (rest.size() < 2)
            break;
        const size_t length = std::min<size_t>(load_le<uint16_t>(rest), rest.size() - 2);
        body = to_bytes(rest.subspan(2, length));
        rest = rest.subspan(2 + length);
        replace(body, 0xA1, nonce);
    }
    Bytes fingerprint;
    append_le(fingerprint, crypto_rsa_fingerprint(server_key));
    replace(bodies[0], 0xC3, fingerprint);
    const Bytes server_nonce = bodies[0].size() >= 36 ? to_bytes(ByteView(bodies[0]).subspan(20, 16)) : Bytes(16);
    replace(bodies[1], 0xB2, server_nonce);
    replace(bodies[2], 0xB2, server_nonce);

    Bytes inner = to_bytes(crypto_sha1({bodies[1]}));
    append(inner, bodies[1]);
    inner.resize(inner.size() + (16 - inner.size() % 16) % 16);
    temporary_key(new_nonce, server_nonce).encrypt(inner);
    TlWriter params(tl_id::server_dh_params_ok);
    params.raw(nonce).raw(server_nonce).bytes(inner);

    Bytes frames = plain_frame(1, bodies[0]);
    append(frames, plain_frame(5, params.data()));
    append(frames, plain_frame(9, bodies[2]));

    MtpConnection connection;
    connection.socket = loopback.connect_with(frames);
    app_settings().receive_timeout = 0s;
    NewAuthorisation created;
    if (tg_handshake(connection, server_key, 2, created) == HandshakeResult::ok)
        VERIFY(created.auth_key_id != 0, "A new key has its id");
    return 0;
}
