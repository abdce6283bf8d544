#pragma once

#include "localdc/codec/schema.h"
#include "localdc/mtproto/envelope.h"
#include "localdc/test_server.h"

#include <deque>

namespace localdc {

/// A bare client that can also do what ours never would. It leans on the server's own encryption, which the tests of
/// the real client check from the other side.
class Client {
public:
    /// Writes and reads by `schema`, which the tests of older layers give as `public_schema()`.
    Client(uint16_t port, const AuthKey& key, const Schema& schema = service_schema());
    Client(Server& server, Id user, int dc = default_dc) : Client(server.port(dc), server.make_auth_key(user, dc)) {}
    Client(const Client&) = delete;
    ~Client();

    void send_bytes(std::string_view bytes);
    WireMessage message(std::string body, bool is_content = true);
    uint64_t send(const WireMessage& message);
    uint64_t send(const Json& request, bool is_content = true);

    /// The next message but `new_session_created`, unpacked; a result is `{"_": "rpc_result", "id", "result"}`.
    /// Null when the connection is closed or stays silent.
    Json receive();
    /// The result, or what came in its place. Pushes that arrive first are kept for `receive`.
    Json call(const Json& request);
    /// The error's message, or "" when the call succeeds.
    std::string error_of(const Json& request);

    uint64_t salt;
    uint64_t last_received_id = 0;

private:
    bool read_frame();
    std::string read_bytes(size_t size);

    const Schema& m_schema;
    int m_socket;
    Key m_key;
    uint64_t m_session_id = random_long();
    uint64_t m_last_id = 0;
    uint32_t m_content_count = 0;
    std::map<uint64_t, std::string_view> m_result_types;
    std::deque<Json> m_inbox;
};

} // namespace localdc
