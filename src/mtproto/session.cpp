/*
 * Wraps message bodies into encrypted packets and opens those of the service, with one
 * `MtpSession` holding the key, the counters, the clock offset and the ids seen in each direction.
 * Sending draws an id and a sequence number, lays out the plaintext, hashes it into the message
 * key and encrypts under a key derived from that. Opening goes the other way and changes the
 * session only after its last check has passed. The clock offset links the two: it is learned from
 * the ids of the service and shapes the ids sent next.
 */
#include "mtproto/session.h"

#include "crypto/sha256.h"
#include "mtproto/trace.h"
#include "platform/system/clock.h"
#include "tl/ids.h"
#include "tl/reader.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t msg_key_size = 16;
constexpr size_t packet_head_size = sizeof(uint64_t) + msg_key_size;
constexpr size_t plaintext_head_size = 32;
constexpr size_t padding_min = 12;
constexpr size_t padding_max = 1024;
constexpr uint64_t msg_id_step = 4;
constexpr size_t item_head_size = 16;
constexpr uint32_t error_msg_id_too_low = 16;
constexpr uint32_t error_msg_id_too_high = 17;

using MsgKey = std::array<uint8_t, msg_key_size>;

/// The two directions take their key material from different places of the authorisation key.
ByteView key_material(const MtpSession& session, Sender sender, size_t offset, size_t size) {
    // The furthest read is for the message key of the service, 88 + 8 + 32 = 128, well inside the
    // 256 bytes of the key.
    return ByteView(session.auth_key).subspan(offset + (sender == Sender::server ? 8 : 0), size);
}

MsgKey msg_key_of(const MtpSession& session, ByteView plaintext, Sender sender) {
    // The plaintext is hashed together with its padding, and bytes 8 to 23 of the digest become
    // the message key.
    const Sha256Digest digest = crypto_sha256({key_material(session, sender, 88, 32), plaintext});
    MsgKey msg_key;
    copy_bytes(msg_key, ByteView(digest).subspan(8, msg_key_size));
    return msg_key;
}

size_t padding_for(size_t body_size) {
    // At least 12 bytes, then up to the next whole block. A body of 8 gives 20, which is 4 past a
    // block, so 12 more are added: 24 in all. The 32 bytes of the plaintext head are two whole
    // blocks and need no counting.
    return padding_min + (aes_block_size - (body_size + padding_min) % aes_block_size) % aes_block_size;
}

uint32_t next_seq_no(MtpSession& session, MessageClass message_class) {
    // Content takes an odd number and moves the count on; a service message takes an even one and
    // leaves it. From a count of 0, content, service, content get 1, 2, 3.
    return message_class == MessageClass::content ? 2 * session.content_count++ + 1 : 2 * session.content_count;
}

int32_t offset_to_clock_of(uint64_t service_msg_id) {
    // The difference is taken unsigned and then read as signed, so a service clock at 100 against
    // ours at 105 gives -5.
    return static_cast<int32_t>(static_cast<uint32_t>(service_msg_id >> 32) - mtp_now());
}

std::optional<MtpMessage> parse_plaintext(const MtpSession& session, ByteView plaintext) {
    ByteReader reader(plaintext);
    reader.le<uint64_t>(); // The salt.
    if (!equal_bytes(reader.take(session.session_id.size()), session.session_id)) {
        mtp_log("session_id mismatch\n");
        return std::nullopt;
    }
    MtpMessage message;
    message.msg_id = reader.le<uint64_t>();
    message.seq_no = reader.le<uint32_t>();
    message.body = reader.take(reader.le<uint32_t>());

    // What is left after the body must be padding of 12 to 1024 bytes, which also refuses a stated
    // body length that does not fit the packet.
    const bool is_well_padded = reader.remaining() >= padding_min && reader.remaining() <= padding_max;
    if (!reader.ok() || !is_well_padded)
        return std::nullopt;
    return message;
}

/// Ids of the service are odd; a body is whole words.
bool is_well_formed(const MtpMessage& message) {
    return message.msg_id % 2 == 1 && message.body.size() >= sizeof(uint32_t)
           && message.body.size() % sizeof(uint32_t) == 0;
}

/// The items of a container, or nothing when one of them is malformed or the bytes do not end with the last.
std::optional<std::vector<MtpMessage>> items_of(ByteView container) {
    TlReader reader(container);
    reader.u32();
    const uint32_t count = reader.u32();
    // The count is held against the bytes left before any memory is taken for it: 40 bytes have
    // room for two item heads at most, so a count of 3 is refused.
    if (!reader.ok() || count > reader.remaining() / item_head_size)
        return std::nullopt;
    std::vector<MtpMessage> items(count);
    for (MtpMessage& item : items) {
        item.msg_id = reader.u64();
        item.seq_no = reader.u32();
        item.body = reader.raw(reader.u32());
        // A container within a container is refused too, so callers need to look only one level
        // deep.
        if (!reader.ok() || !is_well_formed(item) || TlReader(item.body).peek() == tl_id::msg_container)
            return std::nullopt;
    }
    if (reader.remaining() != 0)
        return std::nullopt;
    return items;
}

/// A notice of a wrong salt or clock about a message that we sent lately: the one kind of message that may come from
/// a clock far from ours, since it is how the service tells us.
bool is_notice_about_us(const MtpSession& session, ByteView body) {
    TlReader reader(body);
    const uint32_t ctor = reader.u32();
    const uint64_t bad_msg_id = reader.u64();
    reader.u32(); // Its seq_no.
    const uint32_t code = reader.u32();
    if (!reader.ok() || !session.sent_ids.contains(bad_msg_id))
        return false;
    return ctor == tl_id::bad_server_salt
           || (ctor == tl_id::bad_msg_notification && (code == error_msg_id_too_low || code == error_msg_id_too_high));
}

bool is_in_time(const MtpSession& session, uint64_t msg_id) {
    // Both sides are widened to 64 bits so that the difference keeps its sign. A message 30
    // seconds ahead or 300 behind still passes; 31 ahead does not.
    const int64_t lead = int64_t{static_cast<uint32_t>(msg_id >> 32)} - (int64_t{mtp_now()} + session.time_offset);
    return lead <= msg_id_lead_max && lead >= -msg_id_lag_max;
}

} // namespace

bool MessageIdWindow::admit(uint64_t msg_id) {
    if (!is_new(msg_id))
        return false;
    keep(msg_id);
    return true;
}

uint64_t MessageIdWindow::highest_up_to(uint64_t bound) const {
    // With 4, 8 and 12 kept, a bound of 9 finds 12 as the first above it and steps back to 8; a
    // bound of 3 has nothing below and gives 0.
    const auto above = m_seen.upper_bound(bound);
    return above == m_seen.begin() ? 0 : *std::prev(above);
}

void MessageIdWindow::keep(uint64_t msg_id) {
    // The set is sorted, so its first id is the lowest. In a full window, an id below all the
    // others is itself the one forgotten.
    m_seen.insert(msg_id);
    if (m_seen.size() > capacity)
        m_seen.erase(m_seen.begin());
}

namespace {} // namespace

MtpClock mtp_clock() {
    constexpr Duration tick = 20ms;
    const Duration now = CurrentTime();
    const Duration within_second = now % 1s;
    // Rounding down to 20 ms leaves a multiple of 20000 microseconds, which is divisible by 4.
    // Client ids must be, and `msg_id_step` keeps them so.
    return {static_cast<uint32_t>(now / 1s), static_cast<uint32_t>((within_second - within_second % tick).count())};
}

uint32_t mtp_now() {
    return mtp_clock().seconds;
}

uint64_t mtp_next_msg_id(MtpSession& session) {
    const MtpClock clock = mtp_clock();
    const uint32_t service_seconds = clock.seconds + session.time_offset;
    // Two ids drawn within one tick would be equal, so the second becomes the last id plus 4.
    uint64_t msg_id = std::max(uint64_t{service_seconds} << 32 | clock.microseconds, session.last_msg_id + msg_id_step);

    // After the clock was set back, time comes round to ids that we have used.
    while (session.sent_ids.contains(msg_id))
        msg_id += msg_id_step;
    session.sent_ids.keep(msg_id);
    return session.last_msg_id = msg_id;
}

IgeKey mtp_kdf(const MtpSession& session, ByteView msg_key, Sender sender) {
    IgeKey derived;
    // The two digests take their parts in opposite order, and then exchange bytes 8 to 23, so key
    // and vector are each a mix of both. The service derives them in the same way, so neither the
    // order nor the ranges can change.
    copy_bytes(derived.key, crypto_sha256({msg_key, key_material(session, sender, 0, 36)}));
    copy_bytes(derived.iv, crypto_sha256({key_material(session, sender, 40, 36), msg_key}));
    std::swap_ranges(derived.key.begin() + 8, derived.key.begin() + 24, derived.iv.begin() + 8);
    return derived;
}

std::optional<Bytes> mtp_encrypt(MtpSession& session, ByteView body, MessageClass message_class) {
    // Random bytes come first: should they fail, no id or sequence number has been used up here.
    Bytes padding(padding_for(body.size()));
    if (!cv_random(padding))
        return std::nullopt;

    // The head stays blank until the end, since the message key in it depends on the finished
    // plaintext.
    Bytes packet(packet_head_size);
    packet.reserve(packet_head_size + plaintext_head_size + body.size() + padding.size());
    append_le(packet, session.server_salt);
    append(packet, session.session_id);
    append_le(packet, mtp_next_msg_id(session));
    append_le(packet, next_seq_no(session, message_class));
    append_le(packet, static_cast<uint32_t>(body.size()));
    append(packet, body);
    append(packet, padding);

    // This span points into `packet`, which must not grow from here on.
    const ByteSpan plaintext = ByteSpan(packet).subspan(packet_head_size);
    const MsgKey msg_key = msg_key_of(session, plaintext, Sender::client);
    store_le(packet, 0, session.auth_key_id);
    copy_bytes(ByteSpan(packet).subspan(sizeof session.auth_key_id), msg_key);
    mtp_kdf(session, msg_key, Sender::client).encrypt(plaintext);
    return packet;
}

std::optional<Bytes> mtp_encrypt_behind(MtpSession& session, ByteView service_body, ByteView body,
                                        uint64_t& body_msg_id) {
    constexpr uint32_t item_count = 2;
    Bytes container;
    container.reserve(2 * sizeof(uint32_t) + item_count * item_head_size + service_body.size() + body.size());
    append_le(container, tl_id::msg_container);
    append_le(container, item_count);
    const auto add_item = [&](ByteView item, MessageClass message_class) {
        const uint64_t msg_id = mtp_next_msg_id(session);
        append_le(container, msg_id);
        append_le(container, next_seq_no(session, message_class));
        append_le(container, static_cast<uint32_t>(item.size()));
        append(container, item);
        return msg_id;
    };
    // Ids and sequence numbers follow the order of these calls. With three content messages sent
    // before, the service item gets 6, the body 7 and the container 8.
    add_item(service_body, MessageClass::service);
    body_msg_id = add_item(body, MessageClass::content);
    // The container is a service message too, with the highest id of the three.
    return mtp_encrypt(session, container, MessageClass::service);
}

DecryptResult mtp_decrypt(MtpSession& session, ByteSpan packet, MtpPacket& opened) {
    if (packet.size() < packet_head_size + plaintext_head_size
        || (packet.size() - packet_head_size) % aes_block_size != 0)
        return DecryptResult::rejected;
    if (load_le<uint64_t>(packet) != session.auth_key_id) {
        mtp_log("auth_key_id mismatch\n");
        return DecryptResult::rejected;
    }

    // The message key lies in front of the encrypted part, so decrypting in place leaves it intact
    // for the comparison.
    const ByteView msg_key = packet.subspan(sizeof session.auth_key_id, msg_key_size);
    const ByteSpan plaintext = packet.subspan(packet_head_size);
    mtp_kdf(session, msg_key, Sender::server).decrypt(plaintext);
    // Nothing in the plaintext is read before this check. The packet has been overwritten by then,
    // so a refused one cannot be opened a second time.
    if (!equal_in_constant_time(msg_key_of(session, plaintext, Sender::server), msg_key)) {
        mtp_log("msg_key mismatch — decrypt failed\n");
        return DecryptResult::rejected;
    }

    const auto parsed = parse_plaintext(session, plaintext);
    if (!parsed || !is_well_formed(*parsed))
        return DecryptResult::rejected;
    MtpPacket packet_read{.message = *parsed};
    std::vector<MtpMessage> items;
    if (TlReader(parsed->body).peek() == tl_id::msg_container) {
        auto read = items_of(parsed->body);
        if (!read)
            return DecryptResult::rejected;
        items = std::move(*read);
        packet_read.is_container = true;
    }

    // Until the first answer of a connection has set the clock, there is no window to hold the service to.
    if (session.clock_known && !session.awaiting_first_answer) {
        bool holds_notice = false;
        for (const MtpMessage& item : items) {
            if (is_in_time(session, item.msg_id))
                continue;
            if (!is_notice_about_us(session, item.body))
                return DecryptResult::ignored;
            holds_notice = true;
        }
        // A notice from a distant clock sits in a container with an equally distant id, so it
        // excuses the container's id as well. It does not excuse its neighbours: the loop has held
        // each of them to the window.
        const bool is_notice = packet_read.is_container ? holds_notice : is_notice_about_us(session, parsed->body);
        if (!is_notice && !is_in_time(session, parsed->msg_id))
            return DecryptResult::ignored;
    }

    if (!session.received_ids.is_new(parsed->msg_id))
        return DecryptResult::replayed;
    // The items are sorted before any id of this packet is kept, because `is_new()` refuses
    // whatever is below the lowest kept id. In an empty window, keeping container 21 first would
    // turn its items 13 and 17 into repeats. `in_packet` catches an id that occurs twice within
    // the container.
    std::set<uint64_t> in_packet;
    for (const MtpMessage& item : items) {
        const bool is_new = session.received_ids.is_new(item.msg_id) && in_packet.insert(item.msg_id).second;
        (is_new ? packet_read.items : packet_read.repeats).push_back(item);
    }
    session.received_ids.keep(parsed->msg_id);
    for (const MtpMessage& item : packet_read.items)
        session.received_ids.keep(item.msg_id);

    if (std::exchange(session.awaiting_first_answer, false)) {
        session.time_offset = offset_to_clock_of(parsed->msg_id);
        session.clock_known = true;
    }
    ++session.recv_count;
    opened = std::move(packet_read);
    return DecryptResult::ok;
}

void mtp_take_clock_of_notice(MtpSession& session, uint64_t notice_msg_id) {
    session.time_offset = offset_to_clock_of(notice_msg_id);
    session.clock_known = true;
}

bool rpc_fix_time_offset(MtpSession& session, uint64_t service_msg_id, uint32_t error_code, int& corrections) {
    constexpr uint32_t msg_id_too_low = 16;
    constexpr uint32_t msg_id_too_high = 17;
    constexpr int corrections_max = 2;
    if ((error_code != msg_id_too_low && error_code != msg_id_too_high) || corrections >= corrections_max)
        return false;

    const int32_t offset = offset_to_clock_of(service_msg_id);
    mtp_log("   time_offset: %+ld -> %+ld s (err=%lu)\n", session.time_offset, offset, error_code);
    mtp_take_clock_of_notice(session, service_msg_id);
    // The new clock may be behind the ids sent: for code 17, and whenever the notice was read in a later second than
    // the one it was made in, as its whole seconds are all that is read.
    const uint64_t taken_seconds_max = uint64_t{mtp_now() + session.time_offset} + msg_id_taken_lead_max;
    // If the service's clock reads 1000, ids up to the end of second 1030 may have been taken, and
    // numbering goes on from the highest of those sent. Higher ones stay in `sent_ids`, so
    // `mtp_next_msg_id()` steps over them when time reaches them.
    session.last_msg_id = session.sent_ids.highest_up_to(((taken_seconds_max + 1) << 32) - 1);
    ++corrections;
    return true;
}
