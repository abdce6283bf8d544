// Public RSA keys in PEM, read without the cryptographic library: its decoders alone took megabytes of tables, and a
// key is two integers in a few bytes of DER.

#include "crypto/rsa.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view pkcs1_label = "RSA PUBLIC KEY";
constexpr std::string_view spki_label = "PUBLIC KEY";
/// rsaEncryption, 1.2.840.113549.1.1.1, with its NULL parameters.
constexpr std::array<uint8_t, 13> rsa_algorithm{0x06, 0x09, 0x2a, 0x86, 0x48, 0x86, 0xf7,
                                                0x0d, 0x01, 0x01, 0x01, 0x05, 0x00};

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

/// Base64 with line breaks and other white space between the characters; nothing for anything else.
std::optional<Bytes> decode_base64(std::string_view text) {
    Bytes bytes;
    uint32_t bits = 0;
    int bit_count = 0;
    size_t padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = base64_value(c);
        if (value < 0 || padding > 0)
            return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> bit_count));
        }
    }
    // What is left over must be the zero bits of a last, partial group that the padding completes.
    const bool whole =
        bit_count == 0 ? padding == 0 : (bit_count == 2 && padding == 2) || (bit_count == 4 && padding == 1);
    if (!whole || (bits & ((1U << bit_count) - 1)) != 0)
        return std::nullopt;
    return bytes;
}

/// The body between the armour lines of `label`, which must be the text's only block.
std::optional<std::string_view> pem_body(std::string_view pem, std::string_view label) {
    const std::string begin = "-----BEGIN " + std::string(label) + "-----";
    const std::string end = "-----END " + std::string(label) + "-----";
    const size_t first = pem.find(begin);
    if (first == std::string_view::npos)
        return std::nullopt;
    const size_t body = first + begin.size();
    const size_t last = pem.find(end, body);
    if (last == std::string_view::npos)
        return std::nullopt;
    return pem.substr(body, last - body);
}

/// One element of DER: its tag, and what it holds.
class DerReader {
public:
    explicit DerReader(ByteView bytes) : m_rest(bytes) {}

    bool at_end() const { return m_rest.empty(); }

    /// What the next element of this tag holds; nothing when it is another or does not fit.
    std::optional<ByteView> take(uint8_t tag) {
        if (m_rest.size() < 2 || m_rest[0] != tag)
            return std::nullopt;
        size_t length = m_rest[1];
        size_t header = 2;
        if (length & 0x80) {
            const size_t length_bytes = length & 0x7f;
            if (length_bytes == 0 || length_bytes > 3 || m_rest.size() < 2 + length_bytes)
                return std::nullopt;
            length = 0;
            for (size_t i = 0; i < length_bytes; ++i)
                length = (length << 8) | m_rest[2 + i];
            header += length_bytes;
        }
        if (m_rest.size() - header < length)
            return std::nullopt;
        const ByteView content = m_rest.subspan(header, length);
        m_rest = m_rest.subspan(header + length);
        return content;
    }

    /// A positive INTEGER, big-endian without leading zeros.
    std::optional<Bytes> take_positive_integer() {
        const auto content = take(0x02);
        if (!content || content->empty() || ((*content)[0] & 0x80))
            return std::nullopt;
        const auto first = std::ranges::find_if(*content, [](uint8_t byte) { return byte != 0; });
        return Bytes(first, content->end());
    }

private:
    ByteView m_rest;
};

/// RSAPublicKey: the SEQUENCE of the modulus and the public exponent.
std::optional<RsaKey> read_pkcs1(ByteView der) {
    DerReader outer(der);
    const auto sequence = outer.take(0x30);
    if (!sequence || !outer.at_end())
        return std::nullopt;
    DerReader numbers(*sequence);
    auto modulus = numbers.take_positive_integer();
    auto exponent = numbers.take_positive_integer();
    if (!modulus || !exponent || !numbers.at_end())
        return std::nullopt;
    return RsaKey{std::move(*modulus), std::move(*exponent)};
}

/// SubjectPublicKeyInfo of an RSA key: the algorithm, then RSAPublicKey in a BIT STRING.
std::optional<RsaKey> read_spki(ByteView der) {
    DerReader outer(der);
    const auto sequence = outer.take(0x30);
    if (!sequence || !outer.at_end())
        return std::nullopt;
    DerReader info(*sequence);
    const auto algorithm = info.take(0x30);
    const auto bits = info.take(0x03);
    if (!algorithm || !equal_bytes(*algorithm, rsa_algorithm) || !bits || bits->empty() || (*bits)[0] != 0
        || !info.at_end())
        return std::nullopt;
    return read_pkcs1(bits->subspan(1));
}

} // namespace

std::optional<RsaKey> crypto_load_rsa_key(std::string_view pem) {
    std::optional<RsaKey> key;
    if (const auto body = pem_body(pem, pkcs1_label)) {
        if (const auto der = decode_base64(*body))
            key = read_pkcs1(*der);
    } else if (const auto spki_body = pem_body(pem, spki_label)) {
        if (const auto der = decode_base64(*spki_body))
            key = read_spki(*der);
    }
    if (!key || key->modulus.size() != sizeof(Number2048) || key->exponent.empty())
        return std::nullopt;
    return key;
}
