#pragma once

// One request, one answer. While it waits, a call acknowledges what arrives, hands pushed updates to the intake, and
// sends the request again after a new salt or a complaint about our clock.
//
//     const RpcAnswer answer = rpc_invoke(connection, request);
//     if (const ApiStatus status = answer.expect(id_of_the_answer); !status.ok())
//         return status;
//     TlReader reader = answer.fields();

#include "mtproto/codecs.h"
#include "mtproto/result.h"

#include <chrono>
#include <optional>

struct MtpConnection;

/// Why a call brought no answer.
enum class RpcFailure {
    none,
    bad_request, ///< The request could not be written whole, for instance for want of a valid peer.
    encrypt,
    send,
    receive,         ///< The connection broke, the time ran out, or the wait was interrupted.
    transport_error, ///< The service sent an error code in place of a packet.
    decrypt,
    packed_unreadable, ///< A `gzip_packed` result without its bytes.
    inflate,
    unpacked_short,
    bad_message, ///< A `bad_msg_notification` that we cannot act on: see `bad_message_code`.
    no_result,   ///< Too many packets came without it.
};

/// How the text of an `rpc_error` is handed on: "FLOOD_WAIT_7", "420 FLOOD_WAIT_7", or not at all.
enum class ErrorForm { name, code_and_name, none };

struct RpcOptions {
    std::optional<std::chrono::microseconds> timeout{}; ///< For each receive; by default that of `AppSettings`.
    int frame_limit = 8;                                ///< Packets without the result; pushed updates do not count.
    /// For a large result of which one field is all that is wanted: picks it out of the result where it was
    /// received, where it stays when it can (see `RpcAnswer::part`). Nothing picked, and the whole result is kept.
    std::optional<ByteView> (*part_of)(ByteView result) = nullptr;
};

/// The result object of a call, unpacked. It owns its bytes, so it outlives further calls.
struct RpcAnswer {
    RpcFailure failure = RpcFailure::none;
    uint32_t bad_message_code = 0;
    uint32_t ctor = 0;    ///< Zero after a failure.
    Bytes bytes{};        ///< From the constructor on; not the object when `is_part`.
    bool is_part = false; ///< `part` is what `RpcOptions::part_of` picked out of the object.
    /// Where it was received, in the calling thread's receive buffer, until that thread receives again; or in
    /// `bytes`, when the packet could not stay there.
    ByteView part{};

    bool failed() const { return failure != RpcFailure::none; }

    TlReader reader() const; ///< At the constructor.
    TlReader fields() const; ///< Behind the constructor.

    /// Present when the service answered `rpc_error`.
    std::optional<RpcError> error() const;

    /// `API_ERR_BAD_ARG` for a bad request, `API_ERR_TRANSPORT` after another failure, `API_ERR_RPC` with its text for
    /// an error, else `API_OK`.
    ApiStatus status(ErrorForm form = ErrorForm::name) const;

    /// As `status`, and `otherwise` for an answer of another constructor.
    ApiStatus expect(uint32_t expected, ApiResult otherwise = API_ERR_UNEXPECTED,
                     ErrorForm form = ErrorForm::name) const;
};

/// While it lives, each call of the calling thread waits for its next packet no longer than its time-out past
/// `asked_at`, or past the last packet that the thread received, whichever is later; a call whose time has run out
/// before it is sent is not sent at all, and fails as a wait that ran out. For a request that has waited behind another
/// call while the service said nothing: its patience runs from when it was asked, not from when its turn came.
class RpcAskedAt {
public:
    explicit RpcAskedAt(std::chrono::microseconds asked_at);
    ~RpcAskedAt();
    RpcAskedAt(const RpcAskedAt&) = delete;
    RpcAskedAt& operator=(const RpcAskedAt&) = delete;

private:
    std::optional<std::chrono::microseconds> m_outer;
};

[[nodiscard]] RpcAnswer rpc_invoke(MtpConnection& connection, const TlWriter& request, const RpcOptions& options = {});

/// Sends a request without waiting for its answer, which whatever receives next acknowledges and drops. For notices
/// that are stale by the time an answer could come, such as a typing notice: they must never hold back what follows.
/// `API_ERR_BAD_ARG` for a request that could not be written, `API_ERR_TRANSPORT` when it could not be sent.
ApiStatus rpc_post(MtpConnection& connection, const TlWriter& request);

/// The same, for a request whose answer must be heard of before what it carries is given up: `msg_id` is set to the
/// request's message id, which `rpc_post_outcome` asks about.
ApiStatus rpc_post(MtpConnection& connection, const TlWriter& request, uint64_t& msg_id);

enum class PostOutcome {
    awaited,  ///< No answer yet.
    answered, ///< A result or an error came. Told once.
    lost,     ///< Sent on an earlier socket, or forgotten: it may or may not have been performed.
};
PostOutcome rpc_post_outcome(MtpConnection& connection, uint64_t msg_id);

/// Sends a request whose answer is wanted later, so that the service works on it meanwhile. Until `rpc_take_ahead`
/// asks for it, any call on the connection keeps its answer, and the idle pump leaves the socket to the taker.
/// Returns its message id; nothing when it could not be sent.
std::optional<uint64_t> rpc_send_ahead(MtpConnection& connection, const TlWriter& request);

/// The answer to the request sent ahead as `msg_id`, as `rpc_invoke` of that same `request` would give it: kept, or
/// awaited, or asked for again when the service turned it down or it went on an earlier socket.
[[nodiscard]] RpcAnswer rpc_take_ahead(MtpConnection& connection, const TlWriter& request, uint64_t msg_id,
                                       const RpcOptions& options = {});

/// Its answer is no longer wanted, and is dropped when it comes.
void rpc_drop_ahead(MtpConnection& connection, uint64_t msg_id);

/// Handles the packets that have arrived while no call was waiting, and acknowledges them. Returns their number, or
/// -1 when the connection is no longer usable, which includes an acknowledgement that could not be sent.
int32_t pump(MtpConnection& connection);

/// The step at which starting a session failed. The worker logs the number.
enum class SessionResult {
    ok = 0,
    no_session_id = 42,
    no_ping_id = 43,
    encrypt_failed = 44,
    send_failed = 45,
    no_pong = 46
};

enum class KeepaliveResult { send_failed = -3, encrypt_failed = -2, no_ping_id = -1, sent = 0 };

struct Authorisation;

/// Starts a new session under a key. `server_time` is zero when it is not known.
[[nodiscard]] SessionResult tg_session_init(MtpConnection& connection, const Authorisation& authorisation,
                                            int32_t server_time);

/// A session's first round trip, which also settles its salt and clock.
[[nodiscard]] SessionResult tg_ping(MtpConnection& connection);

/// Asks the service to keep the connection for two more minutes. The pong is not awaited.
KeepaliveResult mtp_keepalive(MtpConnection& connection);

inline constexpr size_t acks_per_message = 64;

/// One `msgs_ack` of 1 to `acks_per_message` ids; any other count sends nothing.
bool mtp_send_acks(MtpConnection& connection, std::span<const uint64_t> msg_ids);

/// A call leaves what it has to acknowledge to go with the next request, in one container with it. Before the
/// connection may stay quiet for a while, this sends them alone.
void mtp_flush_acks(MtpConnection& connection);
