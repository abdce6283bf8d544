/*
 * Receives one packet at a time from a connection's socket, decrypts it and routes each message in
 * it. `receive` opens the packet and notes what needs acknowledging; `deliver` then lets updates,
 * salts, refusals and awaited answers change the state kept on `MtpConnection` and its session,
 * and passes the rest to the caller's handler. Received ids gather in the inbox until
 * `acknowledge` or `defer_acknowledgements` moves them to the session's `acks_due`. The receive
 * buffer and the time of the last packet belong to the thread, so inboxes on one thread share
 * them.
 */
#include "mtproto/inbox.h"

#include "base/scope_exit.h"
#include "mtproto/gzip.h"
#include "mtproto/trace.h"
#include "mtproto/update_intake.h"
#include "tl/object.h"

#include <algorithm>

namespace {

uint32_t ctor_of(ByteView object) {
    return TlReader(object).peek();
}

/// Only a notice about a message that we sent lately may change the salt, and with it the clock.
void take_new_salt(MtpSession& session, ByteView complaint, uint64_t packet_msg_id) {
    TlReader reader(complaint);
    TlObject notice(reader, TlType::BadMsgNotification);
    const uint64_t bad_msg_id = notice.u64(TlField::bad_msg_id);
    const uint64_t salt = notice.u64(TlField::new_server_salt);
    if (!reader.ok() || !session.sent_ids.contains(bad_msg_id))
        return;
    session.server_salt = salt;
    mtp_take_clock_of_notice(session, packet_msg_id);
}

/// Packets of one thread are received into one buffer, which a receive in the middle of another's handling (an
/// update that makes a call) leaves alone.
struct ReceiveBuffer {
    Bytes bytes;
    bool in_use = false;
};

thread_local ReceiveBuffer shared_buffer;

thread_local Duration last_heard = 0s;

} // namespace

RpcFailure mtp_unpack(Bytes& object) {
    TlReader reader(object);
    if (reader.u32() != tl_id::gzip_packed)
        return RpcFailure::none;
    const ByteView member = reader.bytes();
    if (!reader.ok())
        return RpcFailure::packed_unreadable;
    auto unpacked = mtp_gunzip(member, unpacked_size_max);
    if (!unpacked)
        return RpcFailure::inflate;
    if (unpacked->size() < sizeof(uint32_t))
        return RpcFailure::unpacked_short;
    // `member` is a view into `object`, so the replacement comes last; until then each failure
    // leaves the packed bytes as they were.
    object = std::move(*unpacked);
    return RpcFailure::none;
}

Duration mtp_last_heard() {
    return last_heard;
}

RpcFailure Inbox::receive(Duration timeout, const Handler& handler) {
    Bytes own_buffer;
    // The outermost receive finds the flag false and takes the shared buffer; a nested one finds
    // it true, uses `own_buffer` and must not clear the flag when it ends.
    const bool is_shared = !std::exchange(shared_buffer.in_use, true);
    const ScopeExit release([&] {
        if (is_shared)
            shared_buffer.in_use = false;
    });
    m_packet_stays = is_shared;
    auto packet = net_recv_frame_into(m_connection.socket, is_shared ? shared_buffer.bytes : own_buffer, timeout);
    if (!packet)
        return RpcFailure::receive;
    // Set before the packet is checked, so a transport error or a packet that fails to decrypt
    // counts as heard too.
    last_heard = GetUpTime();
    if (net_transport_error(*packet))
        return RpcFailure::transport_error;

    MtpPacket opened;
    const DecryptResult decrypted = mtp_decrypt(m_connection.session, *packet, opened);
    // `none` also stands for a packet that was dropped, so it does not tell the caller that the
    // handler ran.
    if (decrypted == DecryptResult::replayed || decrypted == DecryptResult::ignored)
        return RpcFailure::none;
    if (decrypted != DecryptResult::ok)
        return RpcFailure::decrypt;

    note(opened.message);
    if (!opened.is_container) {
        deliver(opened.message.body, opened.message.msg_id, handler);
        return RpcFailure::none;
    }
    // What the service thinks we have missed comes again in a new container: acknowledged again, handled once.
    for (const MtpMessage& repeat : opened.repeats)
        note(repeat);
    for (const MtpMessage& item : opened.items) {
        note(item);
        // The handler gets the container's id, not the item's: for container 900 with items 700
        // and 800, both are delivered with 900.
        deliver(item.body, opened.message.msg_id, handler);
    }
    return RpcFailure::none;
}

void Inbox::deliver(ByteView body, uint64_t packet_msg_id, const Handler& handler) {
    // Lives to the end of the function because `body` may become a view of it. If unpacking fails,
    // `body` stays packed and goes on to the handler as it came.
    Bytes unpacked;
    if (ctor_of(body) == tl_id::gzip_packed) {
        unpacked = to_bytes(body);
        if (mtp_unpack(unpacked) == RpcFailure::none)
            body = unpacked;
    }

    if (rpc_is_updates_ctor(ctor_of(body)))
        return rpc_handle_updates(m_connection, body, UpdatesOrigin::pushed);
    if (ctor_of(body) == tl_id::bad_server_salt)
        take_new_salt(m_connection.session, body, packet_msg_id);
    if (ctor_of(body) == tl_id::bad_server_salt || ctor_of(body) == tl_id::bad_msg_notification)
        note_turned_down(body);
    if (ctor_of(body) == tl_id::rpc_result) {
        // Recorded first, because the next line may consume the answer and return.
        note_answer(body);
        if (keep_ahead_answer(body) || take_late_answer(body))
            return;
    }
    handler(body, packet_msg_id);
}

bool Inbox::keep_ahead_answer(ByteView result) {
    constexpr size_t request_offset = sizeof(uint32_t);
    // At least 16 bytes: 4 of constructor, 8 of request id and 4 for the constructor of the answer
    // itself.
    if (result.size() < request_offset + sizeof(uint64_t) + sizeof(uint32_t))
        return false;
    const uint64_t msg_id = load_le<uint64_t>(result, request_offset);
    const auto sent = std::ranges::find(m_connection.ahead, msg_id, &AheadRequest::msg_id);
    if (sent == m_connection.ahead.end() || sent->result)
        return false;
    sent->result = to_bytes(result);
    return true;
}

bool Inbox::take_late_answer(ByteView result) {
    constexpr size_t request_offset = sizeof(uint32_t);
    constexpr size_t answer_offset = request_offset + sizeof(uint64_t);
    if (result.size() < answer_offset + sizeof(uint32_t))
        return false;
    std::deque<uint64_t>& given_up = m_connection.session.given_up;
    const auto late = std::ranges::find(given_up, load_le<uint64_t>(result, request_offset));
    if (late == given_up.end())
        return false;
    given_up.erase(late);

    Bytes answer = to_bytes(result.subspan(answer_offset));
    // What an unreadable answer changed is unknown, so the difference has to tell it.
    if (mtp_unpack(answer) != RpcFailure::none) {
        m_connection.need_difference = true;
        return true;
    }
    const uint32_t ctor = ctor_of(answer);
    mtp_log("late answer %08lx\n", ctor);
    if (ctor == tl_id::rpc_error)
        return true;
    // In `messages_invited_users` the updates begin right behind the 4-byte constructor. Another 4
    // bytes must be there before their own constructor can be read.
    if (rpc_is_updates_ctor(ctor))
        rpc_handle_updates(m_connection, answer);
    else if (const ByteView behind = ByteView(answer).subspan(sizeof ctor); ctor == tl_id::messages_invited_users
                                                                            && behind.size() >= sizeof ctor
                                                                            && rpc_is_updates_ctor(ctor_of(behind)))
        rpc_handle_updates(m_connection, behind);
    else
        m_connection.need_difference = true; // what the change did, the service's difference tells
    return true;
}

/// A request sent ahead that the service turns down goes again when it is taken, and with it what it acknowledged.
void Inbox::note_turned_down(ByteView complaint) {
    TlReader reader(complaint);
    const uint64_t bad_msg_id = TlObject(reader, TlType::BadMsgNotification).u64(TlField::bad_msg_id);
    for (AheadRequest& sent : m_connection.ahead) {
        // A complaint may name the request or the packet that carried it: request 700 in packet
        // 900 is matched by either id. One already answered is left alone.
        if (!reader.ok() || sent.result || (sent.msg_id != bad_msg_id && sent.packet_msg_id != bad_msg_id))
            continue;
        sent.turned_down = true;
        std::vector<uint64_t>& due = m_connection.session.acks_due;
        // Back at the front, ahead of ids that came due later; clearing `carried` keeps a second
        // complaint from adding them again.
        due.insert(due.begin(), sent.carried.begin(), sent.carried.end());
        sent.carried.clear();
    }
}

/// An answer to a request that was posted and is still awaited is told by `rpc_post_outcome`.
void Inbox::note_answer(ByteView result) {
    constexpr size_t request_offset = sizeof(uint32_t);
    if (result.size() < request_offset + sizeof(uint64_t))
        return;
    PostedRequests& posted = m_connection.posted;
    const auto awaited = std::ranges::find(posted.awaited, load_le<uint64_t>(result, request_offset));
    if (awaited == posted.awaited.end())
        return;
    if (posted.answered.size() >= PostedRequests::most)
        posted.answered.pop_front();
    posted.answered.push_back(*awaited);
    posted.awaited.erase(awaited);
}

void Inbox::note(const MtpMessage& message) {
    if (message.needs_ack())
        m_unacknowledged.push_back(message.msg_id);
}

void Inbox::acknowledge() {
    if (m_unacknowledged.empty())
        return; // what is due waits for the next request
    defer_acknowledgements();
    mtp_flush_acks(m_connection);
}

void Inbox::defer_acknowledgements() {
    std::vector<uint64_t>& due = m_connection.session.acks_due;
    due.insert(due.end(), m_unacknowledged.begin(), m_unacknowledged.end());
    m_unacknowledged.clear();
    std::span<const uint64_t> rest = due;
    // `rest` is a view of `due`, so `due` is cut only after the loop. If a message held 10 ids, 25
    // due would send 10 and 10 and keep 5, while exactly 10 would all wait.
    while (rest.size() > acks_per_message) {
        mtp_send_acks(m_connection, rest.first(acks_per_message));
        rest = rest.subspan(acks_per_message);
    }
    due.erase(due.begin(), due.end() - static_cast<std::ptrdiff_t>(rest.size()));
}
