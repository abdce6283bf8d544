#pragma once

#include "base/text_cut.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

enum class Encoding { program, utf8 };

/// A text of at most `Size - 1` bytes, stored inline. What does not fit is cut off between two characters.
template <size_t Size, Encoding TextEncoding = Encoding::program>
class FixedText {
    static_assert(Size > 1 && Size <= 0x10000);

public:
    static constexpr size_t capacity = Size - 1;

    constexpr FixedText() = default;

    template <std::convertible_to<std::string_view> Source>
    FixedText(const Source& text) {
        append(text);
    }

    std::string_view view() const { return {m_bytes, m_size}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const char* begin() const { return m_bytes; }
    const char* end() const { return m_bytes + m_size; }
    char operator[](size_t index) const { return view()[index]; }

    void clear() { m_size = 0; }

    /// Returns whether all of `text` fitted.
    bool append(std::string_view text) {
        const size_t room = capacity - m_size;
        const std::string_view kept = TextEncoding == Encoding::utf8 ? cut_utf8(text, room) : cut_text(text, room);
        m_size += static_cast<uint16_t>(kept.copy(m_bytes + m_size, room));
        return kept.size() == text.size();
    }

    FixedText& operator+=(std::string_view text) {
        append(text);
        return *this;
    }

    template <std::convertible_to<std::string_view> Other>
    bool operator==(const Other& other) const {
        return view() == std::string_view(other);
    }

    template <size_t OtherSize, Encoding OtherEncoding>
    bool operator==(const FixedText<OtherSize, OtherEncoding>& other) const {
        return view() == other.view();
    }

    bool operator==(const FixedText& other) const { return view() == other.view(); }

private:
    uint16_t m_size = 0;
    char m_bytes[capacity] = {};
};

/// The same for text as the service sends it.
template <size_t Size>
using FixedUtf8 = FixedText<Size, Encoding::utf8>;
