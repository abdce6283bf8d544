#pragma once

#include "base/bytes.h"
#include "tl/ids.h"

/// Builds a request in the TL wire form. Appends chain:
///
///     TlWriter request{tl_id::messages_read_history};
///     request.raw(peer).i32(max_id);
///
/// An append that cannot be made fails the writer for good: check ok() before sending.
/// Ids are `tl_id::NAME` ("tl/ids.h") and flag bits `tl_flag::NAME::FIELD` ("tl/flag_bits.h"), both in snake case.
class TlWriter {
public:
    /// The longest byte string that the three length bytes can announce.
    static constexpr size_t max_string_size = 0xFFFFFF;

    TlWriter() = default;
    /// Starts with a constructor or method id.
    explicit TlWriter(uint32_t id) { u32(id); }

    /// Appends the bytes as they are: nonces and objects that are already serialised.
    TlWriter& raw(ByteView bytes);
    /// Appends what another writer holds, and takes over its failure.
    TlWriter& append(const TlWriter& other);

    TlWriter& u32(uint32_t value);
    TlWriter& i32(int32_t value) { return u32(static_cast<uint32_t>(value)); }
    TlWriter& u64(uint64_t value);
    TlWriter& i64(int64_t value) { return u64(static_cast<uint64_t>(value)); }
    TlWriter& f64(double value);
    TlWriter& boolean(bool value) { return u32(value ? tl_id::bool_true : tl_id::bool_false); }

    /// A TL byte string: length, data and padding.
    TlWriter& bytes(ByteView bytes);
    TlWriter& string(std::string_view text) { return bytes(bytes_of(text)); }

    /// The head of a vector; the caller appends the elements.
    TlWriter& vector(size_t count) { return u32(tl_id::vector).u32(static_cast<uint32_t>(count)); }
    TlWriter& i32_vector(std::span<const int32_t> values);
    TlWriter& u64_vector(std::span<const uint64_t> values);

    /// Marks the request as one that must not be sent.
    void fail() { m_failed = true; }
    bool ok() const { return !m_failed; }

    ByteView data() const { return m_data; }
    size_t size() const { return m_data.size(); }

private:
    Bytes m_data;
    bool m_failed = false;
};

/// `bit` when the condition holds, for composing a flags word: `tl_bit_if(silent, bit::silent) | ...`.
constexpr uint32_t tl_bit_if(bool condition, uint32_t bit) {
    return condition ? bit : 0;
}
