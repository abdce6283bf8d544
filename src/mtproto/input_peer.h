#pragma once

#include "base/bytes.h"
#include "tl/peer.h"

#include <array>

/// An `InputPeer` as it goes on the wire, which is how service calls take their peers. A default one is invalid.
class RawInputPeer {
public:
    static constexpr size_t size_min = 4;
    static constexpr size_t size_max = 24;

    RawInputPeer() = default;

    /// Bytes of another length give an invalid peer.
    explicit RawInputPeer(ByteView bytes);

    static RawInputPeer nobody(); ///< `inputPeerEmpty`
    static RawInputPeer self();
    static RawInputPeer user(uint64_t id, uint64_t access_hash);
    static RawInputPeer chat(uint64_t id);
    static RawInputPeer channel(uint64_t id, uint64_t access_hash);

    /// Invalid for a peer of no kind.
    static RawInputPeer of(const PeerEntry& peer, uint64_t access_hash);

    bool valid() const { return m_size != 0; }
    ByteView bytes() const { return ByteView(m_bytes).first(m_size); }

    bool is_self() const;
    bool is_user() const;
    bool is_chat() const;
    bool is_channel() const;

    /// Zero where the form has none.
    uint64_t id() const { return load_le<uint64_t>(m_bytes, id_offset); }
    uint64_t access_hash() const { return load_le<uint64_t>(m_bytes, access_hash_offset); }

    /// Of no kind unless this is a user, a basic group or a channel.
    PeerEntry peer() const;

    bool operator==(const RawInputPeer&) const = default;

private:
    static constexpr size_t id_offset = 4;
    static constexpr size_t access_hash_offset = 12;

    RawInputPeer(uint32_t ctor, std::initializer_list<uint64_t> fields);

    bool is(uint32_t ctor, size_t size) const { return m_size == size && load_le<uint32_t>(m_bytes) == ctor; }

    std::array<uint8_t, size_max> m_bytes{};
    uint8_t m_size = 0;
};
