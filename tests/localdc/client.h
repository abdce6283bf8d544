#pragma once

#include "localdc/codec/schema.h"
#include "localdc/mtproto/envelope.h"
#include "localdc/test_server.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace localdc {

/// How a client cuts what it sends and reads into frames: intermediate, unless a test brings another.
class Framing {
public:
    virtual ~Framing() = default;
    /// The bytes that choose the transport, and the tag that stands for them in an obfuscated header.
    virtual std::string greeting() const { return "\xee\xee\xee\xee"; }
    virtual std::string tag() const { return greeting(); }
    virtual std::string wrap(std::string_view payload);
    /// One frame, read by `read`, which returns as many bytes as asked or "" once the connection has ended. Quick
    /// acknowledgements on the way are put into `quick_acks`.
    virtual std::string read(const std::function<std::string(size_t)>& read);

    std::vector<uint32_t> quick_acks;
};

/// A bare client that can also do what ours never would. It leans on the server's own encryption, which the tests of
/// the real client check from the other side.
class Client {
public:
    /// Writes and reads by `schema`, which the tests of older layers give as `public_schema()`.
    /// With `obfuscated`, it opens with a random header that carries the framing's tag and the keys of both ways.
    Client(uint16_t port, const AuthKey& key, const Schema& schema = service_schema(),
           std::unique_ptr<Framing> framing = nullptr, bool obfuscated = false);
    Client(Server& server, Id user, int dc = default_dc) : Client(server.port(dc), server.make_auth_key(user, dc)) {}
    Client(const Client&) = delete;
    ~Client();

    void send_bytes(std::string_view bytes);
    /// An unencrypted message, as of the key exchange, in the client's framing.
    void send_unencrypted(const Json& body);
    /// From now on encrypts with this key, as after a key exchange of its own.
    void use_key(std::string bytes, uint64_t new_salt);
    WireMessage message(std::string body, bool is_content = true);
    uint64_t send(const WireMessage& message);
    uint64_t send(const Json& request, bool is_content = true);

    /// The next message but `new_session_created`, unpacked; a result is `{"_": "rpc_result", "id", "result"}`,
    /// with its own `msg_id` and `seq_no` in "wire".
    /// Null when the connection is closed. It waits for as long as the connection is open, however slowly a busy
    /// machine lets the server work; a server that hangs ends the test by the test's own time-out.
    Json receive();
    /// The next frame, read as an unencrypted message.
    Json receive_unencrypted();
    /// The result, or what came in its place. Pushes that arrive first are kept for `receive`.
    Json call(const Json& request);
    /// The error's message, or "" when the call succeeds.
    std::string error_of(const Json& request);

    uint64_t salt;
    /// Unix seconds for the ids of the messages; the real clock when empty.
    std::function<int64_t()> clock = {};
    uint64_t last_received_id = 0;
    /// The `new_session_created` messages that came, which `receive` passes over.
    std::vector<Json> sessions_created;
    /// The last frame sent, encrypted.
    std::string last_frame;
    /// How many results came `gzip_packed`.
    int packed_results = 0;

private:
    bool read_frame();
    std::string read_bytes(size_t size);

public:
    const Key& key() const { return m_key; }
    uint64_t session_id() const { return m_session_id; }

private:
    const Schema& m_schema;
    std::unique_ptr<Framing> m_framing;
    std::optional<AesCtr> m_outgoing;
    std::optional<AesCtr> m_incoming;
    int m_socket;
    Key m_key;
    uint64_t m_session_id = random_long();
    uint64_t m_last_id = 0;
    uint32_t m_content_count = 0;
    std::map<uint64_t, std::string_view> m_result_types;
    std::deque<Json> m_inbox;
};

} // namespace localdc
