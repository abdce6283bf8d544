#pragma once

// MTProto 2.0 message protection, and the clock and counters behind message ids.

#include "crypto/aes_ige.h"

#include <deque>
#include <optional>
#include <set>
#include <vector>

/// What a key exchange yields and a session file keeps.
struct Authorisation {
    SecretArray<256> auth_key;
    uint64_t auth_key_id = 0;
    uint64_t server_salt = 0;
};

/// The highest message ids that one side has used, so that none is processed or sent twice.
class MessageIdWindow {
public:
    static constexpr size_t capacity = 1024;

    /// Neither kept nor lower than every kept one.
    bool is_new(uint64_t msg_id) const { return m_seen.empty() || (msg_id > *m_seen.begin() && !contains(msg_id)); }
    /// Keeps the id, and forgets the lowest when there are too many.
    void keep(uint64_t msg_id);
    /// Keeps the id if it is new, and says whether it was.
    bool admit(uint64_t msg_id);

    bool contains(uint64_t msg_id) const { return m_seen.contains(msg_id); }
    /// The highest kept id that is not above `bound`, or 0.
    uint64_t highest_up_to(uint64_t bound) const;

private:
    std::set<uint64_t> m_seen;
};

/// Requests sent without waiting whose answers someone wants to hear of: a result or an error, which is then dropped.
struct PostedRequests {
    static constexpr size_t most = 64; ///< Beyond it the oldest are forgotten, as if their session had ended.
    std::deque<uint64_t> awaited;
    std::deque<uint64_t> answered;
};

/// A request sent before its answer is wanted (`rpc_send_ahead`). Until it is taken, whatever receives on its
/// connection keeps its answer, or notes that it was turned down.
struct AheadRequest {
    static constexpr size_t most = 4; ///< Beyond it the oldest are forgotten.
    uint64_t msg_id = 0;
    uint64_t packet_msg_id = 0;    ///< The container's, when acknowledgements went with it.
    std::vector<uint64_t> carried; ///< Due again when the service turns the container down.
    bool turned_down = false;      ///< It is to be sent again.
    std::optional<Bytes> result;   ///< The `rpc_result`, when it came while nobody waited for it.
};

struct MtpSession : Authorisation {
    std::array<uint8_t, 8> session_id{};
    uint32_t content_count = 0;        ///< Content-related messages sent.
    uint64_t last_msg_id = 0;          ///< The next id is above this one.
    int32_t time_offset = 0;           ///< Seconds from the local clock to the service's.
    bool clock_known = false;          ///< Whether `time_offset` comes from the service; then its messages must fit it.
    bool awaiting_first_answer = true; ///< On this connection; the first message sets the clock.
    uint32_t recv_count = 0;           ///< Messages decrypted.
    MessageIdWindow received_ids;
    MessageIdWindow sent_ids;
    std::vector<uint64_t> acks_due; ///< Of messages that a call received: they go with the next request.
    /// Requests whose calls stopped waiting for their answers, oldest first. An answer that comes late is taken in
    /// all the same (`Inbox`), since the service has carried the request out.
    std::deque<uint64_t> given_up;
    static constexpr size_t given_up_most = 32;
};

/// One message, or one item of a container.
struct MtpMessage {
    uint64_t msg_id = 0;
    uint32_t seq_no = 0;
    ByteView body;

    bool needs_ack() const { return seq_no % 2 == 1; }
};

/// Only content-related messages are counted and acknowledged.
enum class MessageClass { service, content };

enum class Sender { client, server };

/// A decrypted packet: its message, and when that is a container, its items, each checked like a message.
struct MtpPacket {
    MtpMessage message;
    bool is_container = false;
    std::vector<MtpMessage> items;   ///< Those not seen before.
    std::vector<MtpMessage> repeats; ///< Those seen before, which the service sends again when it misses an ack.
};

/// `ignored`: outside the window of time around the service's clock.
enum class DecryptResult { ok, replayed, ignored, rejected };

/// How far a message of the service may be from its clock as we know it, in seconds.
inline constexpr int64_t msg_id_lead_max = 30;
inline constexpr int64_t msg_id_lag_max = 300;

struct MtpClock {
    uint32_t seconds = 0;
    uint32_t microseconds = 0; ///< In steps of 20 ms.
};

/// The machine's own idea of Unix time.
MtpClock mtp_clock();
uint32_t mtp_now();

/// From the service's clock, and one that this session has never used.
uint64_t mtp_next_msg_id(MtpSession& session);

IgeKey mtp_kdf(const MtpSession& session, ByteView msg_key, Sender sender);

/// The packet for `body`, whose id is then the session's `last_msg_id`; nothing when the random source fails.
std::optional<Bytes> mtp_encrypt(MtpSession& session, ByteView body, MessageClass message_class);

/// The packet for a service message and a content-related one behind it, in one container. The session's
/// `last_msg_id` is then the container's; `body_msg_id` is set to that of `body`.
std::optional<Bytes> mtp_encrypt_behind(MtpSession& session, ByteView service_body, ByteView body,
                                        uint64_t& body_msg_id);

/// Decrypts `packet` in place; the bodies point into it. Only an accepted packet changes the session. A message, or a
/// container item, whose id is even or out of the window of time refuses its whole packet; so does a malformed
/// item. The window spares the notices of a wrong salt or clock that name a recent message of ours.
DecryptResult mtp_decrypt(MtpSession& session, ByteSpan packet, MtpPacket& opened);

/// Takes the service's clock from a notice of a wrong salt or clock, one of the two things that may set it.
void mtp_take_clock_of_notice(MtpSession& session, uint64_t notice_msg_id);

/// How far ahead of its clock the service takes a message id of ours, in seconds.
inline constexpr int64_t msg_id_taken_lead_max = 30;

/// Answers the service's complaint about a message id (codes 16 and 17) by taking its clock, at most twice per
/// request: `corrections` counts. Returns whether the request may be sent again.
///
/// Ids go on from the new clock, yet above every id that the service may have taken, as the ids of a session must
/// grow: only those too far ahead of its clock, which it has turned down, are left behind. The request that is sent
/// again is a new message, with a new id and the next sequence number, since what was sent after it has higher ones.
bool rpc_fix_time_offset(MtpSession& session, uint64_t service_msg_id, uint32_t error_code, int& corrections);
