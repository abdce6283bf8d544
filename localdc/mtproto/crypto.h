#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct bignum_st;
struct evp_pkey_st;
struct evp_cipher_ctx_st;

/// OpenSSL and zlib behind plain values. Bytes travel as std::string here, as they do in the codec.
namespace localdc {

std::string random_bytes(size_t size);
uint64_t random_long();
std::string sha1(std::string_view data);
std::string sha256(std::string_view data);
std::string pbkdf2_sha512(std::string_view password, std::string_view salt, int iterations);
std::string xor_bytes(std::string left, std::string_view right);
std::string to_hex(std::string_view data);
/// The little-endian number in the first eight bytes.
uint64_t long_at(std::string_view data);

struct IgeKey {
    std::string key; ///< 32 bytes
    std::string iv;  ///< 32 bytes
};

inline constexpr size_t aes_block_size = 16;

/// AES-256-IGE over whole blocks.
std::string ige_encrypt(std::string_view plain, const IgeKey& key);
std::string ige_decrypt(std::string_view cipher, const IgeKey& key);

/// AES-256-CTR as a stream: each call goes on where the last one stopped.
class AesCtr {
public:
    /// A key of 32 bytes and a first counter block of 16.
    AesCtr(std::string_view key, std::string_view iv);
    std::string apply(std::string_view data);

private:
    std::shared_ptr<evp_cipher_ctx_st> m_context;
};

std::string gzip(std::string_view data);
/// Throws when the data is damaged or unpacks to more than `limit` bytes.
std::string gunzip(std::string_view packed, size_t limit);

/// The three wrappings of a deflate stream.
enum class Packing { gzip, zlib, deflate };

struct Unpacked {
    std::string data;
    Packing packing;
};

/// Tells a gzip stream (RFC 1952) and a zlib stream (RFC 1950) by their headers, and takes anything else as a raw
/// deflate stream (RFC 1951). Throws as `gunzip` does.
Unpacked inflate_any(std::string_view packed, size_t limit);

class BigNumber {
public:
    BigNumber(uint64_t value = 0);
    static BigNumber from_bytes(std::string_view big_endian);
    static BigNumber random_prime(int bits);

    /// Big-endian, padded on the left to at least `size` bytes.
    std::string bytes(size_t size = 0) const;
    int bits() const;
    BigNumber power(const BigNumber& exponent, const BigNumber& modulus) const;

    BigNumber operator+(const BigNumber& other) const;
    BigNumber operator-(const BigNumber& other) const;
    BigNumber operator*(const BigNumber& other) const;
    BigNumber operator%(const BigNumber& other) const;
    bool operator<(const BigNumber& other) const;

private:
    std::shared_ptr<bignum_st> m_value; // never changed once made, so copies share it
};

/// The group of the key exchange and of cloud passwords.
inline constexpr int dh_generator = 3;
inline constexpr size_t dh_size = 256;
const BigNumber& dh_prime();
/// Whether a public value keeps 2^1984 away from both ends of the group.
bool is_safe_public_value(const BigNumber& value);

class RsaKey {
public:
    static RsaKey generate();
    static RsaKey from_pem(std::string_view private_pem);

    std::string private_pem() const;
    std::string public_pem() const;
    uint64_t fingerprint() const;
    /// Textbook RSA of one 256-byte block.
    std::string decrypt(std::string_view block) const;

private:
    explicit RsaKey(evp_pkey_st* key);

    std::shared_ptr<evp_pkey_st> m_key;
};

/// A key made when the build was configured, so that a server without a directory starts at once.
extern const std::string_view throwaway_key_pem;

} // namespace localdc
