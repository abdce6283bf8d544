#include "mtproto/inbox.h"

#include "mtproto/gzip.h"
#include "mtproto/update_intake.h"
#include "tl/object.h"

namespace {

uint32_t ctor_of(ByteView object) {
    return TlReader(object).peek();
}

void take_new_salt(MtpSession& session, ByteView complaint) {
    TlReader reader(complaint);
    const uint64_t salt = TlObject(reader, TlType::BadMsgNotification).u64(TlField::new_server_salt);
    if (reader.ok())
        session.server_salt = salt;
}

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
    object = std::move(*unpacked);
    return RpcFailure::none;
}

RpcFailure Inbox::receive(Duration timeout, const Handler& handler) {
    auto packet = net_recv_frame(m_connection.socket, timeout);
    if (!packet)
        return RpcFailure::receive;
    if (net_transport_error(*packet))
        return RpcFailure::transport_error;

    MtpMessage message;
    const DecryptResult decrypted = mtp_decrypt(m_connection.session, *packet, message);
    if (decrypted != DecryptResult::ok)
        return decrypted == DecryptResult::replayed ? RpcFailure::none : RpcFailure::decrypt;

    note(message);
    if (ctor_of(message.body) == tl_id::msg_container)
        open_container(message, handler);
    else
        deliver(message.body, message.msg_id, handler);
    return RpcFailure::none;
}

void Inbox::open_container(const MtpMessage& container, const Handler& handler) {
    TlReader reader(container.body, sizeof tl_id::msg_container);
    for (uint32_t left = reader.u32(); left > 0; --left) {
        const MtpMessage item{.msg_id = reader.u64(), .seq_no = reader.u32(), .body = reader.raw(reader.u32())};
        if (!reader.ok() || item.body.size() < sizeof(uint32_t))
            return;

        // What the service thinks we have missed comes again in a new container: acknowledged again, handled once.
        note(item);
        if (m_connection.session.received_ids.admit(item.msg_id))
            deliver(item.body, container.msg_id, handler);
    }
}

void Inbox::deliver(ByteView body, uint64_t packet_msg_id, const Handler& handler) {
    Bytes unpacked;
    if (ctor_of(body) == tl_id::gzip_packed) {
        unpacked = to_bytes(body);
        if (mtp_unpack(unpacked) == RpcFailure::none)
            body = unpacked;
    }

    if (rpc_is_updates_ctor(ctor_of(body)))
        return rpc_handle_updates(m_connection, body);
    if (ctor_of(body) == tl_id::bad_server_salt)
        take_new_salt(m_connection.session, body);
    handler(body, packet_msg_id);
}

void Inbox::note(const MtpMessage& message) {
    if (message.needs_ack())
        m_unacknowledged.push_back(message.msg_id);
}

void Inbox::acknowledge() {
    std::span<const uint64_t> rest = m_unacknowledged;
    while (!rest.empty()) {
        const size_t count = std::min(rest.size(), acks_per_message);
        mtp_send_acks(m_connection, rest.first(count));
        rest = rest.subspan(count);
    }
    m_unacknowledged.clear();
}
