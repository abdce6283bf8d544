#pragma once

#include "localdc/faults.h"
#include "localdc/rpc.h"

#include <array>
#include <chrono>
#include <memory>
#include <span>
#include <vector>

namespace localdc {

class World;

enum class Population {
    accounts, ///< the three accounts of accounts.h and nothing else
    seeded,   ///< the believable world
    tryout,   ///< the believable world, with the first account ready to buy and wear gifts
};

struct ServerOptions {
    Population population = Population::accounts;
    int chats = 0; ///< a seeded first account gets further chats until it has this many
    /// Where the key pair, the ports, authorisation keys and the world are kept; nowhere when empty.
    std::string directory = {};
    /// Unix seconds; the real clock when empty. A test that replaces the client's clock passes it here too, or meets
    /// `bad_msg_notification` 16 and 17 once the two are far apart. Called on the server's thread.
    std::function<int64_t()> clock = {};
    /// Called for each call, violation and deviation ("note: "). When set, they are not also kept for `requests`,
    /// `take_violations` and `take_deviations`.
    std::function<void(std::string_view line)> log = {};
    /// Serves the web services that the client asks besides the messaging service, on loopback (web/stand_ins.h),
    /// and names them in `service_conf`.
    bool web_stand_ins = false;
};

/// An authorisation key that the server knows.
struct AuthKey {
    std::array<uint8_t, 256> bytes;
    uint64_t id;
    uint64_t salt;
};

/// Exclusive access to part of a running server, for one expression or one scope. The server stands still meanwhile,
/// and acts on the changes afterwards.
template <typename T>
class Locked {
public:
    Locked(T& value, std::function<void()> unlock) : m_value(value), m_unlock(std::move(unlock)) {}
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() { m_unlock(); }

    T* operator->() const { return &m_value; }
    T& operator*() const { return m_value; }

private:
    T& m_value;
    std::function<void()> m_unlock;
};

/// Five data centres on free ports of 127.0.0.1, served by a thread of their own from construction to destruction.
/// Every member may be called from any thread, and from inside a handler. Tests use TestServer (test_server.h).
class Server {
public:
    static constexpr std::chrono::seconds patience{10};

    explicit Server(ServerOptions options = {});
    ~Server();

    // Getting connected.

    uint16_t port(int dc = default_dc) const;
    std::string public_key_pem() const; ///< PKCS#1
    uint64_t public_key_fingerprint() const;
    /// The client's service settings, naming `public_key_path` as the key file.
    std::string service_conf(std::string_view public_key_path) const;
    /// The first line of every request that the web stand-ins had; empty without them.
    std::vector<std::string> web_requests() const;
    /// Writes `service.conf` and `public.pem` (with the stand-ins, `authority.pem`) into the directory, making it if
    /// need be.
    void write_client_files(const std::string& directory) const;
    /// A key as if from a key exchange and `initConnection`, logged in as `user` unless that is 0.
    AuthKey make_auth_key(Id user = 0, int dc = default_dc);
    /// The keys of a data centre, oldest first, each with the current salt.
    std::vector<AuthKey> auth_keys(int dc = default_dc) const;

    // Answering. A supplied handler replaces the built-in one, needs no login, and runs on the server's thread.

    void on(std::string_view method, Handler handler);
    void answer(std::string_view method, Json result);
    /// Answers with these bytes as they are: malformed, or of another type.
    void answer_raw(std::string_view method, std::span<const uint8_t> result);
    /// The same for bytes that depend on the request.
    void on_raw(std::string_view method, std::function<std::string(const Request&)> handler);
    /// Goes back to the built-in handler.
    void restore(std::string_view method);
    /// What the built-in handler answers, for a supplied handler that only wants to alter it.
    Json built_in(const Request& request);

    // The world (world/world.h). Changes reach connected clients as updates.

    Locked<World> world();
    /// Performs a method as that user would from another device. Throws RpcError.
    Json call_as(Id user, const Json& request);
    /// Stands for the user's other device scanning a QR code. Throws RpcError.
    void accept_login_token(Id user, std::span<const uint8_t> token);
    /// Sends an `Updates` or any other object to every connected session, or only to those of `user`.
    void push(const Json& message, Id user = 0);
    void push_raw(std::span<const uint8_t> message, Id user = 0);
    /// Sends the objects in one `msg_container`.
    void push_container(const std::vector<Json>& messages, Id user = 0);

    // Looking at what came in: calls, and service messages such as "ping", "msgs_ack" or "p_q_inner_data_dc".

    /// Oldest first; all of them when `method` is empty.
    std::vector<Request> requests(std::string_view method = {}) const;
    /// The body of the newest such request, or null.
    Json last_request(std::string_view method) const;
    /// Waits until `count` such requests have been dealt with in all; false after `patience`.
    bool wait_for(std::string_view method, size_t count = 1) const;
    void forget_requests();
    size_t connection_count() const;
    /// Content messages sent to clients and not acknowledged by them.
    size_t unacknowledged_count() const;
    /// What clients did wrong and what went wrong in handlers, since the last call.
    std::vector<std::string> take_violations();
    /// What clients did against the rules and the service lets pass, since the last call. These are answered as usual.
    std::vector<std::string> take_deviations();

    // Misbehaving. An empty `method` means whichever call comes next.

    Locked<Faults> faults();
    void fail_next(std::string_view method, RpcError error, int times = 1);
    void mishandle_next(std::string_view method, Mishap mishap);
    void release_answers();
    /// Refuses the next content messages with `bad_msg_notification`, or with `bad_server_salt` for code 48.
    void reject_next_message(int error_code, int times = 1);
    void drop_connections();
    /// Makes a new salt the only valid one, and returns it.
    uint64_t rotate_salt();
    /// Forgets all authorisation keys: their next use gets transport error -404.
    void forget_auth_keys();
    /// Ends the user's logins: their next call gets 401 AUTH_KEY_UNREGISTERED.
    void revoke_logins(Id user);
    /// Sends the last frame of each connection once more.
    void replay_last_frame();
    /// Flips a bit in the next frame that is sent.
    void corrupt_next_frame();
    /// Sends a frame of four bytes, such as -404 or -429, on every connection.
    void send_transport_error(int32_t code);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace localdc
