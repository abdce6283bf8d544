#include "mtproto/rpc.h"

#include "mtproto/answer_readers.h"
#include "mtproto/app_settings.h"
#include "mtproto/inbox.h"
#include "mtproto/last_call.h"
#include "mtproto/trace.h"
#include "tl/object.h"

#include <algorithm>

namespace {

/// Bounds a wait during which the service keeps pushing updates.
constexpr int packets_per_call_max = 256;
constexpr int resends_max = 8;

/// Set by `RpcAskedAt`.
thread_local std::optional<Duration> asked_at;

/// Of the calling thread's last call: see `rpc_last_call_unsent`.
thread_local bool last_call_unsent = false;

/// How long the next receive of a call may wait.
Duration patience_left(Duration timeout) {
    if (!asked_at)
        return timeout;
    const Duration since = std::max(*asked_at, mtp_last_heard());
    return std::clamp(since + timeout - GetUpTime(), Duration(0s), timeout);
}

std::string_view bad_message_text(uint32_t code) {
    static constexpr std::pair<uint32_t, std::string_view> texts[] = {
        {16, "msg_id too low (client clock slow)"},
        {17, "msg_id too high (client clock fast)"},
        {18, "msg_id % 4 != 0"},
        {19, "container msg_id duplicates earlier msg"},
        {20, "message too old"},
        {32, "seq_no too low"},
        {33, "seq_no too high"},
        {34, "even seq_no expected, got odd"},
        {35, "odd seq_no expected, got even"},
        {48, "incorrect server_salt"},
        {64, "invalid container"},
    };
    for (const auto& [known_code, text] : texts) {
        if (known_code == code)
            return text;
    }
    return "?";
}

RpcFailure send_message(MtpConnection& connection, const TlWriter& message, MessageClass message_class) {
    const auto packet = message.ok() ? mtp_encrypt(connection.session, message.data(), message_class) : std::nullopt;
    if (!packet)
        return RpcFailure::encrypt;
    return net_send_frame(connection.socket, *packet) ? RpcFailure::none : RpcFailure::send;
}

/// A request on its way, with the acknowledgements that went with it.
struct SentRequest {
    RpcFailure failure = RpcFailure::none;
    uint64_t msg_id = 0;           ///< The request's.
    uint64_t packet_msg_id = 0;    ///< The container's, when the acknowledgements went with it.
    std::vector<uint64_t> carried; ///< Due again when the service turns the container down.
};

/// Sends a content-related request, and the acknowledgements that are due in one container with it.
SentRequest send_request(MtpConnection& connection, const TlWriter& request) {
    MtpSession& session = connection.session;
    SentRequest sent;
    if (session.acks_due.empty() || !request.ok()) {
        sent.failure = send_message(connection, request, MessageClass::content);
        sent.msg_id = sent.packet_msg_id = session.last_msg_id;
        return sent;
    }

    sent.carried = std::exchange(session.acks_due, {});
    TlWriter acks(tl_id::msgs_ack);
    acks.u64_vector(sent.carried);
    const auto packet = mtp_encrypt_behind(session, acks.data(), request.data(), sent.msg_id);
    sent.packet_msg_id = session.last_msg_id;
    if (!packet)
        sent.failure = RpcFailure::encrypt;
    else if (!net_send_frame(connection.socket, *packet))
        sent.failure = RpcFailure::send;
    return sent;
}

enum class PacketStays { no, yes };

/// The answer in a result object, which `part_of` may pick a part of. What does not stay where it was received is
/// copied.
RpcAnswer answer_of(ByteView result, std::optional<ByteView> (*part_of)(ByteView result), PacketStays stays) {
    RpcAnswer answer;
    if (const std::optional<ByteView> part = part_of ? part_of(result) : std::nullopt) {
        answer.ctor = load_le<uint32_t>(result);
        if (stays == PacketStays::yes) {
            answer.part = *part;
        } else {
            answer.bytes = to_bytes(*part);
            answer.part = answer.bytes;
        }
        answer.is_part = true;
        return answer;
    }
    Bytes object = to_bytes(result);
    answer.failure = mtp_unpack(object);
    if (!answer.failed()) {
        answer.ctor = load_le<uint32_t>(object);
        answer.bytes = std::move(object);
    }
    return answer;
}

/// One request on its way, until its answer is there or it has failed.
class Exchange {
public:
    /// With a `ping_id` the answer is the pong that repeats it, else the request's `rpc_result`.
    Exchange(MtpConnection& connection, const TlWriter& request, std::optional<uint64_t> ping_id = {})
        : m_connection(connection), m_request(request), m_ping_id(ping_id) {}

    /// Waits for the answer of the request sent ahead in place of sending it.
    void adopt(AheadRequest& sent) {
        m_msg_id = sent.msg_id;
        m_packet_msg_id = sent.packet_msg_id;
        m_carried_acks = std::move(sent.carried);
        m_is_sent = true;
    }

    RpcAnswer run(const RpcOptions& options) {
        m_part_of = options.part_of;
        const Duration timeout = options.timeout.value_or(app_settings().receive_timeout);
        if (!m_is_sent && patience_left(timeout) <= 0s) {
            last_call_unsent = true;
            return {.failure = RpcFailure::receive}; // unsent: the service has not seen it
        }
        Inbox inbox(m_connection);
        if (!m_is_sent) {
            send();
            last_call_unsent = m_answer.failure == RpcFailure::send || m_answer.failure == RpcFailure::encrypt;
        }
        for (int packets = 0; is_waiting(); ++packets) {
            if (packets == packets_per_call_max || m_fruitless_packets >= options.frame_limit) {
                m_answer.failure = RpcFailure::no_result;
                break;
            }
            if (const RpcFailure failure = receive(inbox, patience_left(timeout)); failure != RpcFailure::none) {
                if (failure == RpcFailure::receive)
                    give_up();
                return {.failure = failure};
            }
        }
        if (m_answer.failure == RpcFailure::no_result)
            give_up();
        inbox.defer_acknowledgements();
        return std::move(m_answer);
    }

private:
    bool is_waiting() const { return !m_answer.failed() && !m_answered; }

    /// The request was sent and may have been carried out: its answer is still taken in if it comes.
    void give_up() {
        if (m_ping_id || m_msg_id == 0)
            return;
        std::deque<uint64_t>& given_up = m_connection.session.given_up;
        if (given_up.size() >= MtpSession::given_up_most)
            given_up.pop_front();
        given_up.push_back(m_msg_id);
    }

    void send() {
        SentRequest sent = send_request(m_connection, m_request);
        m_answer.failure = sent.failure;
        m_msg_id = sent.msg_id;
        m_packet_msg_id = sent.packet_msg_id;
        m_carried_acks = std::move(sent.carried);
    }

    void resend() {
        m_is_sent = false;
        if (++m_resends > resends_max) {
            m_answer.failure = RpcFailure::no_result;
            return;
        }
        if (m_ping_id)
            m_fruitless_packets = 0; // Settling salt and clock is what a ping is for.
        send();
    }

    RpcFailure receive(Inbox& inbox, Duration timeout) {
        bool counted = false;
        return inbox.receive(timeout, [&](ByteView body, uint64_t packet_msg_id) {
            m_packet_stays = inbox.packet_stays();
            if (!std::exchange(counted, true))
                ++m_fruitless_packets;
            if (is_waiting())
                handle(TlReader(body), packet_msg_id);
        });
    }

    void handle(TlReader reader, uint64_t packet_msg_id) {
        switch (reader.peek()) {
        case tl_id::rpc_result:
            return take_result(reader);
        case tl_id::pong:
            return take_pong(reader);
        case tl_id::bad_server_salt:
        case tl_id::bad_msg_notification:
            return take_complaint(reader, packet_msg_id);
        }
    }

    void take_result(TlReader& reader) {
        reader.u32();
        if (m_ping_id || reader.u64() != m_msg_id || reader.remaining() < sizeof(uint32_t))
            return;
        m_answer = answer_of(reader.rest(), m_part_of, m_packet_stays ? PacketStays::yes : PacketStays::no);
        m_answered = !m_answer.failed();
    }

    void take_pong(TlReader& reader) {
        if (const auto pong = tl_dec_pong(reader); pong && pong->ping_id == m_ping_id)
            finish_with(to_bytes(reader.data()));
    }

    void take_complaint(TlReader& reader, uint64_t packet_msg_id) {
        TlObject complaint(reader, TlType::BadMsgNotification);
        const uint64_t bad_msg_id = complaint.u64(TlField::bad_msg_id);
        const uint32_t code = complaint.u32(TlField::error_code);
        if (!complaint.finish() || (bad_msg_id != m_msg_id && bad_msg_id != m_packet_msg_id))
            return;
        // What was turned down with the request goes again with it.
        std::vector<uint64_t>& due = m_connection.session.acks_due;
        due.insert(due.begin(), m_carried_acks.begin(), m_carried_acks.end());
        m_carried_acks.clear();

        mtp_log("bad_msg_notification: code=%lu (%s)\n", code, bad_message_text(code));
        // The salt has been taken on receipt. Sent again, the request is a new message with the next sequence number:
        // what went after it has higher ones.
        if (!complaint.is(tl_id::bad_server_salt)
            && !rpc_fix_time_offset(m_connection.session, packet_msg_id, code, m_clock_corrections))
            m_answer = {.failure = RpcFailure::bad_message, .bad_message_code = code};
        if (is_waiting())
            resend();
    }

    void finish_with(Bytes object) {
        m_answer.ctor = load_le<uint32_t>(object);
        m_answer.bytes = std::move(object);
        m_answered = true;
    }

    MtpConnection& m_connection;
    const TlWriter& m_request;
    const std::optional<uint64_t> m_ping_id;
    uint64_t m_msg_id = 0;
    uint64_t m_packet_msg_id = 0;
    std::vector<uint64_t> m_carried_acks;
    int m_fruitless_packets = 0;
    int m_clock_corrections = 0;
    int m_resends = 0;
    std::optional<ByteView> (*m_part_of)(ByteView result) = nullptr;
    bool m_answered = false;
    bool m_is_sent = false;
    bool m_packet_stays = false; ///< The packet being handled outlives its receive.
    RpcAnswer m_answer;
};

} // namespace

RpcAskedAt::RpcAskedAt(Duration asked) : m_outer(std::exchange(asked_at, asked)) {}

RpcAskedAt::~RpcAskedAt() {
    asked_at = m_outer;
}

TlReader RpcAnswer::reader() const {
    return TlReader(bytes);
}

TlReader RpcAnswer::fields() const {
    TlReader behind_ctor = reader();
    behind_ctor.u32();
    return behind_ctor;
}

std::optional<RpcError> RpcAnswer::error() const {
    if (ctor != tl_id::rpc_error)
        return std::nullopt;
    TlReader error = fields();
    return RpcError{.code = error.i32(), .message = error.string()};
}

ApiStatus RpcAnswer::status(ErrorForm form) const {
    if (failure == RpcFailure::bad_request)
        return API_ERR_BAD_ARG;
    const auto refusal = error();
    if (!refusal)
        return failed() ? API_ERR_TRANSPORT : API_OK;
    ApiStatus refused(API_ERR_RPC);
    if (form != ErrorForm::none)
        refused.error = form == ErrorForm::name ? std::string(refusal->message) : rpc_error_text(bytes);
    refused.error_code = refusal->code;
    return refused;
}

ApiStatus RpcAnswer::expect(uint32_t expected, ApiResult otherwise, ErrorForm form) const {
    const ApiStatus outcome = status(form);
    return outcome.ok() && ctor != expected ? ApiStatus(otherwise) : outcome;
}

RpcAnswer rpc_invoke(MtpConnection& connection, const TlWriter& request, const RpcOptions& options) {
    last_call_unsent = !request.ok();
    if (!request.ok())
        return {RpcFailure::bad_request};
    return Exchange(connection, request).run(options);
}

bool rpc_last_call_unsent() {
    return last_call_unsent;
}

std::optional<uint64_t> rpc_send_ahead(MtpConnection& connection, const TlWriter& request) {
    if (!request.ok())
        return std::nullopt;
    SentRequest sent = send_request(connection, request);
    if (sent.failure != RpcFailure::none)
        return std::nullopt;
    std::vector<AheadRequest>& ahead = connection.ahead;
    if (ahead.size() >= AheadRequest::most)
        ahead.erase(ahead.begin());
    ahead.push_back({.msg_id = sent.msg_id, .packet_msg_id = sent.packet_msg_id, .carried = std::move(sent.carried)});
    return sent.msg_id;
}

RpcAnswer rpc_take_ahead(MtpConnection& connection, const TlWriter& request, uint64_t msg_id,
                         const RpcOptions& options) {
    last_call_unsent = false;
    const auto found = std::ranges::find(connection.ahead, msg_id, &AheadRequest::msg_id);
    if (found == connection.ahead.end() || found->turned_down) {
        if (found != connection.ahead.end())
            connection.ahead.erase(found);
        return rpc_invoke(connection, request, options);
    }
    AheadRequest sent = std::move(*found);
    connection.ahead.erase(found);
    if (sent.result) {
        // Behind the constructor and the request's id; the answer owns the bytes, and a part stays among them.
        constexpr size_t result_offset = sizeof(uint32_t) + sizeof(uint64_t);
        const ByteView result = ByteView(*sent.result).subspan(result_offset);
        RpcAnswer answer = answer_of(result, options.part_of, PacketStays::yes);
        if (answer.is_part)
            answer.bytes = std::move(*sent.result);
        return answer;
    }
    Exchange exchange(connection, request);
    exchange.adopt(sent);
    return exchange.run(options);
}

void rpc_drop_ahead(MtpConnection& connection, uint64_t msg_id) {
    std::erase_if(connection.ahead, [&](const AheadRequest& sent) { return sent.msg_id == msg_id; });
}

ApiStatus rpc_post(MtpConnection& connection, const TlWriter& request) {
    if (!request.ok())
        return API_ERR_BAD_ARG;
    return send_message(connection, request, MessageClass::content) == RpcFailure::none ? API_OK : API_ERR_TRANSPORT;
}

ApiStatus rpc_post(MtpConnection& connection, const TlWriter& request, uint64_t& msg_id) {
    const ApiStatus status = rpc_post(connection, request);
    if (!status.ok())
        return status;
    msg_id = connection.session.last_msg_id;
    PostedRequests& posted = connection.posted;
    if (posted.awaited.size() >= PostedRequests::most)
        posted.awaited.pop_front();
    posted.awaited.push_back(msg_id);
    return status;
}

PostOutcome rpc_post_outcome(MtpConnection& connection, uint64_t msg_id) {
    PostedRequests& posted = connection.posted;
    if (std::ranges::find(posted.awaited, msg_id) != posted.awaited.end())
        return PostOutcome::awaited;
    const auto answered = std::ranges::find(posted.answered, msg_id);
    if (answered == posted.answered.end())
        return PostOutcome::lost;
    posted.answered.erase(answered);
    return PostOutcome::answered;
}

int32_t pump(MtpConnection& connection) {
    constexpr Duration rest_of_packet_timeout = 30s;
    constexpr int32_t broken = -1;
    if (!connection.socket.is_open())
        return broken;
    // An answer that is awaited is left where it will be received without a copy: the updates before it are taken
    // with it.
    if (std::ranges::any_of(connection.ahead,
                            [](const AheadRequest& sent) { return !sent.result && !sent.turned_down; }))
        return 0;

    Inbox inbox(connection);
    int32_t packets = 0;
    Readiness readiness;
    while ((readiness = connection.socket.wait_readable(0s)) == Readiness::readable) {
        if (inbox.receive(rest_of_packet_timeout, [](ByteView, uint64_t) {}) != RpcFailure::none)
            return broken;
        ++packets;
    }
    inbox.acknowledge();
    // A send that fails closes the socket: the packets were handled, but the connection is gone with the
    // acknowledgements.
    return readiness == Readiness::failed || !connection.socket.is_open() ? broken : packets;
}

SessionResult tg_session_init(MtpConnection& connection, const Authorisation& authorisation, int32_t server_time) {
    MtpSession session;
    static_cast<Authorisation&>(session) = authorisation;
    if (server_time != 0)
        session.time_offset = static_cast<int32_t>(server_time - mtp_now());
    session.clock_known = server_time != 0;
    if (!cv_random(session.session_id)) {
        mtp_log("random session_id failed\n");
        return SessionResult::no_session_id;
    }
    connection.session = std::move(session);
    return SessionResult::ok;
}

SessionResult tg_ping(MtpConnection& connection) {
    const auto ping_id = cv_random_id();
    if (!ping_id)
        return SessionResult::no_ping_id;
    TlWriter request;
    tl_enc_ping(request, *ping_id);

    switch (Exchange(connection, request, ping_id).run({.frame_limit = 4}).failure) {
    case RpcFailure::none:
        return SessionResult::ok;
    case RpcFailure::encrypt:
        return SessionResult::encrypt_failed;
    case RpcFailure::send:
        return SessionResult::send_failed;
    default:
        return SessionResult::no_pong;
    }
}

KeepaliveResult mtp_keepalive(MtpConnection& connection) {
    constexpr int32_t disconnect_delay_seconds = 120;
    const auto ping_id = cv_random_id();
    if (!ping_id)
        return KeepaliveResult::no_ping_id;
    TlWriter ping(tl_id::ping_delay_disconnect);
    ping.u64(*ping_id).i32(disconnect_delay_seconds);

    const RpcFailure failure = send_message(connection, ping, MessageClass::service);
    if (failure == RpcFailure::none)
        return KeepaliveResult::sent;
    return failure == RpcFailure::encrypt ? KeepaliveResult::encrypt_failed : KeepaliveResult::send_failed;
}

void mtp_flush_acks(MtpConnection& connection) {
    std::vector<uint64_t> due = std::exchange(connection.session.acks_due, {});
    if (!due.empty() && connection.socket.is_open())
        mtp_send_acks(connection, due);
}

bool mtp_send_acks(MtpConnection& connection, std::span<const uint64_t> msg_ids) {
    if (msg_ids.empty() || msg_ids.size() > acks_per_message)
        return false;
    TlWriter acks(tl_id::msgs_ack);
    return send_message(connection, acks.u64_vector(msg_ids), MessageClass::service) == RpcFailure::none;
}
