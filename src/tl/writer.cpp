#include "tl/writer.h"

#include "tl/wire.h"

#include <array>
#include <bit>
#include <new>

TlWriter& TlWriter::raw(ByteView bytes) {
    if (m_failed)
        return *this;
    try {
        m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        fail();
    }
    return *this;
}

TlWriter& TlWriter::append(const TlWriter& other) {
    if (!other.ok())
        fail();
    return raw(other.data());
}

TlWriter& TlWriter::u32(uint32_t value) {
    std::array<uint8_t, tl_word_size> bytes{};
    store_le(bytes, 0, value);
    return raw(bytes);
}

TlWriter& TlWriter::u64(uint64_t value) {
    return u32(static_cast<uint32_t>(value)).u32(static_cast<uint32_t>(value >> 32));
}

TlWriter& TlWriter::f64(double value) {
    return u64(std::bit_cast<uint64_t>(value));
}

TlWriter& TlWriter::bytes(ByteView bytes) {
    if (bytes.size() > max_string_size) {
        fail();
        return *this;
    }
    const size_t start = size();
    if (bytes.size() < tl_long_string_mark)
        raw(std::array{static_cast<uint8_t>(bytes.size())});
    else
        u32(tl_long_string_mark | static_cast<uint32_t>(bytes.size()) << 8);
    raw(bytes);

    constexpr std::array<uint8_t, tl_word_size> zeros{};
    return raw(std::span{zeros}.first(tl_padding(size() - start)));
}

TlWriter& TlWriter::i32_vector(std::span<const int32_t> values) {
    vector(values.size());
    for (const int32_t value : values)
        i32(value);
    return *this;
}

TlWriter& TlWriter::u64_vector(std::span<const uint64_t> values) {
    vector(values.size());
    for (const uint64_t value : values)
        u64(value);
    return *this;
}
