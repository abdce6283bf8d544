// The decrypted message layer: containers, packed objects, service messages, answers and pushed updates, as a call
// and then the idle pump meet them. The input is up to eight message bodies, each behind a two-byte length; the
// eight bytes 0x0123456789abcdef stand for the id of our request, so that an answer can name it.

#include "crypto/sha256.h"
#include "loopback.h"
#include "mtproto/connection.h"
#include "mtproto/rpc.h"

namespace {

constexpr uint64_t request_placeholder = 0x0123456789abcdef;
constexpr size_t packets_max = 8;

/// What the service would send: the body encrypted under the session.
Bytes frame_of(const MtpSession& session, uint64_t msg_id, ByteView body) {
    Bytes plaintext;
    append_le(plaintext, session.server_salt);
    append(plaintext, session.session_id);
    append_le(plaintext, msg_id);
    append_le(plaintext, static_cast<uint32_t>(msg_id & 0xFF));
    append_le(plaintext, static_cast<uint32_t>(body.size()));
    append(plaintext, body);
    plaintext.resize(plaintext.size() + 12 + (16 - (plaintext.size() + 12) % 16) % 16);

    const Sha256Digest digest = crypto_sha256({ByteView(session.auth_key).subspan(96, 32), plaintext});
    const ByteView msg_key = ByteView(digest).subspan(8, 16);
    mtp_kdf(session, msg_key, Sender::server).encrypt(plaintext);
    Bytes frame;
    append_le(frame, static_cast<uint32_t>(8 + msg_key.size() + plaintext.size()));
    append_le(frame, session.auth_key_id);
    append(frame, msg_key);
    append(frame, plaintext);
    return frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = net_init();
    static Loopback loopback;
    static const Authorisation authorisation = [] {
        Authorisation made;
        VERIFY(cv_random(made.auth_key), "There is no random source");
        made.auth_key_id = 0x1122334455667788;
        made.server_salt = 0x5A17;
        return made;
    }();
    VERIFY(ready, "The network library is missing");

    MtpConnection connection;
    VERIFY(tg_session_init(connection, authorisation, static_cast<int32_t>(mtp_now())) == SessionResult::ok,
           "A session cannot start");
    // Our request's id is known ahead, so that the input may refer to it.
    connection.session.last_msg_id = uint64_t{mtp_now() + 1} << 32;
    const uint64_t request_id = connection.session.last_msg_id + 4;

    Bytes frames;
    ByteView rest(data, size);
    for (uint64_t count = 0; count < packets_max && rest.size() >= 2; ++count) {
        const size_t length = std::min<size_t>(load_le<uint16_t>(rest), rest.size() - 2);
        Bytes body = to_bytes(rest.subspan(2, length));
        rest = rest.subspan(2 + length);
        for (size_t at = 0; at + sizeof request_placeholder <= body.size(); at += 4) {
            if (load_le<uint64_t>(ByteView(body).subspan(at)) == request_placeholder)
                store_le(body, at, request_id);
        }
        append(frames, frame_of(connection.session, uint64_t{mtp_now()} << 32 | (4 * count + 1), body));
    }

    connection.socket = loopback.connect_with(frames);
    const RpcAnswer answer = rpc_invoke(connection, TlWriter(tl_id::help_get_config), {.timeout = 0s});
    if (!answer.failed())
        VERIFY(answer.bytes.size() >= sizeof(uint32_t) && answer.ctor == load_le<uint32_t>(answer.bytes),
               "An answer has its constructor");
    pump(connection);
    while (rpc_pop_event(connection)) {
    }
    return 0;
}
