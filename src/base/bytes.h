#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;
using ByteSpan = std::span<uint8_t>;

inline ByteView bytes_of(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view text_of(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes to_bytes(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

void append(Bytes& to, ByteView bytes);

/// Copies `from` to the start of `to`, which must have room for it.
void copy_bytes(ByteSpan to, ByteView from);

bool equal_bytes(ByteView a, ByteView b);

/// Lower-case digits, two per byte.
std::string to_hex(ByteView bytes);

/// The value of one hexadecimal digit of either case; nothing for another character.
constexpr std::optional<uint8_t> hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

/// Reads digits of either case; nothing for an odd count or another character.
std::optional<Bytes> from_hex(std::string_view digits);

// Integers in a stated byte order. The caller has checked that they fit at `offset`.

template <std::integral T>
constexpr T load_le(ByteView bytes, size_t offset = 0) {
    uint64_t value = 0;
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= uint64_t{bytes[offset + i]} << (8 * i);
    return static_cast<T>(value);
}

template <std::integral T>
constexpr T load_be(ByteView bytes, size_t offset = 0) {
    uint64_t value = 0;
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(T); ++i)
        value = value << 8 | bytes[offset + i];
    return static_cast<T>(value);
}

template <std::integral T>
constexpr void store_le(ByteSpan bytes, size_t offset, T value) {
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

template <std::integral T>
constexpr void store_be(ByteSpan bytes, size_t offset, T value) {
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * (sizeof(T) - 1 - i)));
}

template <std::integral T>
void append_le(Bytes& to, T value) {
    to.resize(to.size() + sizeof(T));
    store_le(to, to.size() - sizeof(T), value);
}

template <std::integral T>
void append_be(Bytes& to, T value) {
    to.resize(to.size() + sizeof(T));
    store_be(to, to.size() - sizeof(T), value);
}

/// A cursor over a file's bytes. Reading past the end gives zeros and makes `ok` false for good, so that a whole
/// header can be read first and checked once.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : m_rest(bytes) {}

    bool ok() const { return m_ok; }
    size_t remaining() const { return m_rest.size(); }

    /// The next `count` bytes, or none when there are fewer. Inline, as files of many small fields are read a field
    /// at a time.
    ByteView take(size_t count) {
        if (count > m_rest.size()) [[unlikely]]
            return run_out();
        const ByteView taken = m_rest.first(count);
        m_rest = m_rest.subspan(count);
        return taken;
    }

    template <std::integral T>
    T le() {
        const ByteView bytes = take(sizeof(T));
        return bytes.empty() ? T{} : load_le<T>(bytes);
    }

    template <std::integral T>
    T be() {
        const ByteView bytes = take(sizeof(T));
        return bytes.empty() ? T{} : load_be<T>(bytes);
    }

private:
    ByteView run_out();

    ByteView m_rest;
    bool m_ok = true;
};
