#pragma once

// MTProto 2.0 message protection, and the clock and counters behind message ids.

#include "crypto/aes_ige.h"

#include <set>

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

    /// Notes the id. False for one that was seen before, or is so old that we could not tell.
    bool admit(uint64_t msg_id);

    bool contains(uint64_t msg_id) const { return m_seen.contains(msg_id); }

private:
    std::set<uint64_t> m_seen;
    uint64_t m_forgotten_up_to = 0;
};

struct MtpSession : Authorisation {
    std::array<uint8_t, 8> session_id{};
    uint32_t content_count = 0; ///< Content-related messages sent.
    uint64_t last_msg_id = 0;   ///< The next id is above this one.
    int32_t time_offset = 0;    ///< Seconds from the local clock to the service's.
    uint32_t recv_count = 0;    ///< Messages decrypted.
    MessageIdWindow received_ids;
    MessageIdWindow sent_ids;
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

enum class DecryptResult { ok, replayed, rejected };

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

/// Decrypts `packet` in place; the message's body points into it. Only an accepted message changes the session.
DecryptResult mtp_decrypt(MtpSession& session, ByteSpan packet, MtpMessage& message);

/// Answers the service's complaint about a message id (codes 16 and 17) by taking its clock, at most twice per
/// request: `corrections` counts. Returns whether the request may be sent again.
bool rpc_fix_time_offset(MtpSession& session, uint64_t service_msg_id, uint32_t error_code, int& corrections);

/// For a request that the service has turned down: its second sending has the same sequence number.
void mtp_take_back_seq_no(MtpSession& session);
