/*
 * Builds and recognises serialised `InputPeer` values in a fixed array: a 4-byte constructor, then
 * up to two little-endian 64-bit fields. Bytes from elsewhere are checked only for length, so the
 * `is_` tests compare size and constructor before `peer` reads an id.
 */
#include "mtproto/input_peer.h"

namespace {

constexpr size_t size_with_id = 12;
constexpr size_t size_with_access_hash = 20;

} // namespace

RawInputPeer::RawInputPeer(ByteView bytes) {
    // Returning here leaves `m_size` at zero, which is what `valid` tests.
    if (bytes.size() < size_min || bytes.size() > size_max)
        return;
    copy_bytes(m_bytes, bytes);
    m_size = static_cast<uint8_t>(bytes.size());
}

// `m_size` doubles as the write position: with two fields it runs 4, 12, 20. A third field would
// end at 28, past the 24 bytes of `size_max`.
RawInputPeer::RawInputPeer(uint32_t ctor, std::initializer_list<uint64_t> fields) : m_size(sizeof ctor) {
    store_le(m_bytes, 0, ctor);
    for (const uint64_t field : fields) {
        store_le(m_bytes, m_size, field);
        m_size += sizeof field;
    }
}

RawInputPeer RawInputPeer::nobody() {
    return {tl_id::input_peer_empty, {}};
}

RawInputPeer RawInputPeer::self() {
    return {tl_id::input_peer_self, {}};
}

RawInputPeer RawInputPeer::user(uint64_t id, uint64_t access_hash) {
    return {tl_id::input_peer_user, {id, access_hash}};
}

RawInputPeer RawInputPeer::chat(uint64_t id) {
    return {tl_id::input_peer_chat, {id}};
}

RawInputPeer RawInputPeer::channel(uint64_t id, uint64_t access_hash) {
    return {tl_id::input_peer_channel, {id, access_hash}};
}

RawInputPeer RawInputPeer::of(const PeerEntry& peer, uint64_t access_hash) {
    switch (peer.kind) {
    case PeerKind::user:
        return user(peer.id, access_hash);
    case PeerKind::chat:
        return chat(peer.id);
    case PeerKind::channel:
        return channel(peer.id, access_hash);
    default:
        return {};
    }
}

bool RawInputPeer::is_self() const {
    return is(tl_id::input_peer_self, size_min);
}

bool RawInputPeer::is_user() const {
    return is(tl_id::input_peer_user, size_with_access_hash);
}

bool RawInputPeer::is_chat() const {
    return is(tl_id::input_peer_chat, size_with_id);
}

bool RawInputPeer::is_channel() const {
    return is(tl_id::input_peer_channel, size_with_access_hash);
}

PeerEntry RawInputPeer::peer() const {
    if (is_user())
        return {PeerKind::user, id()};
    if (is_chat())
        return {PeerKind::chat, id()};
    // The self and empty forms carry no id, so they end here as a peer of no kind.
    return is_channel() ? PeerEntry{PeerKind::channel, id()} : PeerEntry{};
}
