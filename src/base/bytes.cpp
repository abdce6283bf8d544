#include "base/bytes.h"

#include "base/verify.h"

#include <algorithm>

void append(Bytes& to, ByteView bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

void copy_bytes(ByteSpan to, ByteView from) {
    VERIFY(from.size() <= to.size(), "The bytes do not fit");
    std::copy(from.begin(), from.end(), to.begin());
}

bool equal_bytes(ByteView a, ByteView b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::string to_hex(ByteView bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::optional<Bytes> from_hex(std::string_view digits) {
    if (digits.size() % 2 != 0)
        return std::nullopt;
    Bytes bytes;
    for (; !digits.empty(); digits.remove_prefix(2)) {
        const std::optional<uint8_t> high = hex_digit(digits[0]);
        const std::optional<uint8_t> low = hex_digit(digits[1]);
        if (!high || !low)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
    }
    return bytes;
}

ByteView ByteReader::run_out() {
    m_ok = false;
    m_rest = {};
    return {};
}
