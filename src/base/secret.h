#pragma once

// Keys, passwords and codes live in these types, which overwrite their memory when they let go of it.

#include "base/bytes.h"

#include <array>
#include <memory>

/// Overwrites with zeros in a way that the optimiser cannot remove.
void wipe(ByteSpan bytes);

/// Overwrites all that the string has room for, and empties it.
void wipe(std::string& text);

/// Compares in a time that does not depend on where the two differ.
bool equal_in_constant_time(ByteView a, ByteView b);

/// A key of a fixed size; zeros until it is filled.
template <size_t Size>
struct SecretArray : std::array<uint8_t, Size> {
    SecretArray() : std::array<uint8_t, Size>{} {}
    SecretArray(const SecretArray&) = default;
    SecretArray& operator=(const SecretArray&) = default;
    ~SecretArray() { wipe(*this); }
};

template <typename T>
struct WipingAllocator {
    using value_type = T;

    WipingAllocator() = default;
    template <typename Other>
    WipingAllocator(const WipingAllocator<Other>&) {}

    T* allocate(size_t count) { return std::allocator<T>{}.allocate(count); }
    void deallocate(T* memory, size_t count) {
        wipe({reinterpret_cast<uint8_t*>(memory), count * sizeof(T)});
        std::allocator<T>{}.deallocate(memory, count);
    }

    bool operator==(const WipingAllocator&) const = default;
};

/// Secret bytes of any length; growing leaves no copy behind.
using SecretBytes = std::vector<uint8_t, WipingAllocator<uint8_t>>;

/// A password, PIN or code. It converts to nothing by itself, so it cannot slip into a log line.
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::string_view text) : m_bytes(text.begin(), text.end()) {}

    std::string_view reveal() const { return text_of(m_bytes); }
    ByteView bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }

    void clear() { m_bytes = SecretBytes(); }

    bool operator==(const SecretText& other) const { return equal_in_constant_time(m_bytes, other.m_bytes); }

private:
    SecretBytes m_bytes;
};
