/*
 * Wraps OpenSSL and zlib in calls on strings: hashes, AES in IGE and CTR mode, packing, big
 * numbers and RSA keys. Handles from OpenSSL go through own(), which refuses null and frees them
 * at the end of their scope, and require() turns a failed step into an exception. The big numbers
 * and the RSA fingerprint share the same conversion to big-endian bytes. The macro has to stand
 * before zlib.h is included, since it makes the stream's input pointer const, as in() returns it.
 */
#define ZLIB_CONST

#include "localdc/mtproto/crypto.h"

#include "localdc/codec/codec.h"

#include <algorithm>
#include <array>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <zlib.h>

namespace localdc {
namespace {

constexpr int rsa_bits = 2048;
// Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own.
constexpr int gzip_window_bits = 16 + MAX_WBITS;

constexpr const char* dh_prime_digits = "C71CAEB9C6B1C9048E6C522F70F13F73980D40238E3E21C14934D037563D930F"
                                        "48198A0AA7C14058229493D22530F4DBFA336F6E0AC925139543AED44CCE7C37"
                                        "20FD51F69458705AC68CD4FE6B6B13ABDC9746512969328454F18FAF8C595F64"
                                        "2477FE96BB2A941D5BCD1D4AC8CC49880708FA9B378E3C4F3A9060BEE67CF9A4"
                                        "A4A695811051907E162753B56B0F6B410DBA74D8A84B2A14B3144E0EF1284754"
                                        "FD17ED950D5965B4B9DD46582DB1178D169C6BC465B0D6FF9CA3928FEF5B9AE4"
                                        "E418FC15E83EBEA0F87FA9FF5EED70050DED2849F47BF959D956850CE929851F"
                                        "0D8115F635B105EE2E4E15D04B2454BF6F4FADF034B10403119CD8E3B92FCC5B";

const unsigned char* in(std::string_view data) {
    return reinterpret_cast<const unsigned char*>(data.data());
}

unsigned char* out(std::string& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

// The text names the step and becomes the message: "hashing" gives "hashing failed".
void require(bool succeeded, const char* what) {
    if (!succeeded)
        throw std::runtime_error(std::string(what) + " failed");
}

// Takes ownership of what an OpenSSL call has just returned. A null pointer throws here, so code
// that holds the result need not check it.
template <typename T, typename Free>
std::unique_ptr<T, Free> own(T* pointer, Free free) {
    require(pointer != nullptr, "an OpenSSL call");
    return {pointer, free};
}

// A fresh context for one calculation. Passed as scratch().get() it lives until the end of the
// whole statement, long enough for the call that uses it.
auto scratch() {
    return own(BN_CTX_new(), BN_CTX_free);
}

std::string digest(std::string_view data, const EVP_MD* kind) {
    std::string hash(EVP_MD_get_size(kind), '\0');
    require(EVP_Digest(data.data(), data.size(), out(hash), nullptr, kind, nullptr) == 1, "hashing");
    return hash;
}

// Unpacks in a single call into a buffer of `limit` bytes. Data that would need more room, or that
// breaks off early, does not reach the end of the stream and throws; no partial result is
// returned.
std::string inflated(std::string_view packed, size_t limit, int window_bits) {
    z_stream stream{};
    require(inflateInit2(&stream, window_bits) == Z_OK, "unpacking");
    std::string data(limit, '\0');
    stream.next_in = in(packed);
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out(data);
    stream.avail_out = static_cast<uInt>(data.size());
    const int status = inflate(&stream, Z_FINISH);
    // Comes before the check, so that the stream's memory is released also when the check throws.
    // The count in total_out stays readable afterwards.
    inflateEnd(&stream);
    require(status == Z_STREAM_END, "unpacking");
    data.resize(stream.total_out);
    return data;
}

enum class Direction { encrypt, decrypt };

/// The chaining by hand around AES-256 one block at a time, so that the processor's AES instructions do the blocks:
/// the library's own IGE has none, and with it the service falls behind a client that downloads.
std::string ige(std::string_view data, const IgeKey& key, Direction direction) {
    require(data.size() % aes_block_size == 0 && key.key.size() == 32 && key.iv.size() == 2 * aes_block_size,
            "AES-IGE on part of a block");
    const bool encrypt = direction == Direction::encrypt;
    const auto context = own(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Padding is off because the input is whole blocks. With it on, decryption would hold back the
    // last block and the size check in the loop would fail.
    require(EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, in(key.key), nullptr, encrypt ? 1 : 0) == 1
                && EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1,
            "AES-IGE");
    // Each block goes in masked with the block that came out before it, and comes out masked with the block that
    // went in before it. The iv holds the cipher block before the first, then the plain one.
    std::array<uint8_t, aes_block_size> out_before;
    std::array<uint8_t, aes_block_size> in_before;
    const std::string_view cipher_before = std::string_view(key.iv).substr(0, aes_block_size);
    const std::string_view plain_before = std::string_view(key.iv).substr(aes_block_size);
    // The two halves of the iv change places with the direction: what came out before is cipher
    // text when encrypting and plain text when decrypting.
    std::ranges::copy(encrypt ? cipher_before : plain_before, out_before.begin());
    std::ranges::copy(encrypt ? plain_before : cipher_before, in_before.begin());

    std::string result(data.size(), '\0');
    std::array<uint8_t, aes_block_size> block;
    for (size_t offset = 0; offset < data.size(); offset += aes_block_size) {
        const std::string_view next = data.substr(offset, aes_block_size);
        for (size_t index = 0; index < aes_block_size; ++index)
            block[index] = static_cast<uint8_t>(next[index]) ^ out_before[index];
        int size = 0;
        // The cipher's output goes straight into out_before, whose old value has already been
        // mixed into the block and is no longer needed.
        require(EVP_CipherUpdate(context.get(), out_before.data(), &size, block.data(), aes_block_size) == 1
                    && size == aes_block_size,
                "AES-IGE");
        for (size_t index = 0; index < aes_block_size; ++index) {
            // Once masked, out_before is both this block's result and the mask for the next
            // block's input.
            out_before[index] ^= in_before[index];
            result[offset + index] = static_cast<char>(out_before[index]);
        }
        // Only now may in_before be replaced, since the loop above still needed the block before
        // this one.
        std::ranges::copy(next, in_before.begin());
    }
    return result;
}

// The pointer leads into the BIO's own memory, so the bytes are copied out before the caller frees
// it.
std::string contents_of(BIO* memory) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(memory, &data);
    return {data, static_cast<size_t>(size)};
}

// Big-endian, with zeros in front up to `size`, which is a minimum and not a limit: 258 with size
// 4 gives 00 00 01 02, and with size 0 just 01 02. Zero with size 0 gives an empty string.
std::string bytes_of(const BIGNUM* number, size_t size = 0) {
    std::string bytes(std::max<size_t>(size, BN_num_bytes(number)), '\0');
    BN_bn2binpad(number, out(bytes), static_cast<int>(bytes.size()));
    return bytes;
}

std::string key_parameter(const EVP_PKEY* key, const char* name) {
    // Starting from null makes OpenSSL allocate the number, which own() then frees. If the
    // parameter cannot be read it stays null, and own() throws.
    BIGNUM* number = nullptr;
    EVP_PKEY_get_bn_param(key, name, &number);
    return bytes_of(own(number, BN_free).get());
}

} // namespace

std::string random_bytes(size_t size) {
    std::string bytes(size, '\0');
    require(RAND_bytes(out(bytes), static_cast<int>(size)) == 1, "drawing random bytes");
    return bytes;
}

uint64_t random_long() {
    return long_at(random_bytes(8));
}

std::string sha1(std::string_view data) {
    return digest(data, EVP_sha1());
}

std::string sha256(std::string_view data) {
    return digest(data, EVP_sha256());
}

// The key is 64 bytes, one full SHA-512 output.
std::string pbkdf2_sha512(std::string_view password, std::string_view salt, int iterations) {
    std::string key(64, '\0');
    require(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), in(salt),
                              static_cast<int>(salt.size()), iterations, EVP_sha512(), 64, out(key))
                == 1,
            "PBKDF2");
    return key;
}

// The result is as long as `left`. A shorter `right` throws from at(), and the surplus of a longer
// one is ignored.
std::string xor_bytes(std::string left, std::string_view right) {
    for (size_t index = 0; index < left.size(); ++index)
        left[index] = static_cast<char>(left[index] ^ right.at(index));
    return left;
}

std::string to_hex(std::string_view data) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    // The byte is unsigned so that the shift gives an index from 0 to 15: 0xaf becomes "af".
    for (const unsigned char byte : data)
        text += {digits[byte >> 4], digits[byte & 15]};
    return text;
}

uint64_t long_at(std::string_view data) {
    return Reader(data).int64();
}

std::string ige_encrypt(std::string_view plain, const IgeKey& key) {
    return ige(plain, key, Direction::encrypt);
}

std::string ige_decrypt(std::string_view cipher, const IgeKey& key) {
    return ige(cipher, key, Direction::decrypt);
}

std::string gzip(std::string_view data) {
    z_stream stream{};
    require(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, gzip_window_bits, 8, Z_DEFAULT_STRATEGY) == Z_OK, "gzip");
    // The bound is asked for after the stream is set up, because it depends on the settings. With
    // that much room a single deflate call can finish.
    std::string packed(deflateBound(&stream, data.size()), '\0');
    stream.next_in = in(data);
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out(packed);
    stream.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    require(status == Z_STREAM_END, "gzip");
    packed.resize(stream.total_out);
    return packed;
}

std::string gunzip(std::string_view packed, size_t limit) {
    return inflated(packed, limit, gzip_window_bits);
}

Unpacked inflate_any(std::string_view packed, size_t limit) {
    // A byte past the end reads as 0, so input of one byte or none matches neither header and is
    // tried as bare deflate.
    const auto byte = [&](size_t index) { return index < packed.size() ? static_cast<uint8_t>(packed[index]) : 0u; };
    if (byte(0) == 0x1f && byte(1) == 0x8b)
        return {inflated(packed, limit, gzip_window_bits), Packing::gzip};
    // A zlib header: deflate with a window of at most 32 KB, and a check on both bytes that 31 divides.
    if ((byte(0) & 0x0f) == Z_DEFLATED && byte(0) >> 4 <= 7 && (byte(0) << 8 | byte(1)) % 31 == 0)
        return {inflated(packed, limit, MAX_WBITS), Packing::zlib};
    // Negative window bits tell zlib to expect neither header nor checksum.
    return {inflated(packed, limit, -MAX_WBITS), Packing::deflate};
}

AesCtr::AesCtr(std::string_view key, std::string_view iv) : m_context(own(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free)) {
    require(key.size() == 32 && iv.size() == aes_block_size, "AES-CTR with a key of the wrong size");
    require(EVP_EncryptInit_ex(m_context.get(), EVP_aes_256_ctr(), nullptr, in(key), in(iv)) == 1, "AES-CTR");
}

// The context keeps its place in the key stream between calls, so 10 bytes and then 6 give the
// same as 16 at once. Data must therefore be passed in stream order. The same call encrypts and
// decrypts, as the mode only XORs.
std::string AesCtr::apply(std::string_view data) {
    std::string result(data.size(), '\0');
    int size = 0;
    require(EVP_EncryptUpdate(m_context.get(), out(result), &size, in(data), static_cast<int>(data.size())) == 1
                && static_cast<size_t>(size) == data.size(),
            "AES-CTR");
    return result;
}

BigNumber::BigNumber(uint64_t value) : m_value(own(BN_new(), BN_free)) {
    BN_set_word(m_value.get(), value);
}

// Reads the bytes as an unsigned number: 01 02 gives 258.
BigNumber BigNumber::from_bytes(std::string_view big_endian) {
    BigNumber number;
    BN_bin2bn(in(big_endian), static_cast<int>(big_endian.size()), number.m_value.get());
    return number;
}

BigNumber BigNumber::random_prime(int bits) {
    BigNumber prime;
    // The 0 asks for an ordinary prime, without requiring that half of the prime less one is prime
    // too.
    require(BN_generate_prime_ex(prime.m_value.get(), bits, 0, nullptr, nullptr, nullptr) == 1, "finding a prime");
    return prime;
}

std::string BigNumber::bytes(size_t size) const {
    return bytes_of(m_value.get(), size);
}

int BigNumber::bits() const {
    return BN_num_bits(m_value.get());
}

BigNumber BigNumber::power(const BigNumber& exponent, const BigNumber& modulus) const {
    BigNumber result;
    BN_mod_exp(result.m_value.get(), m_value.get(), exponent.m_value.get(), modulus.m_value.get(), scratch().get());
    return result;
}

BigNumber BigNumber::operator+(const BigNumber& other) const {
    BigNumber result;
    BN_add(result.m_value.get(), m_value.get(), other.m_value.get());
    return result;
}

// The result may be negative. bits() and bytes() look at the magnitude alone, so compare first
// where the sign matters.
BigNumber BigNumber::operator-(const BigNumber& other) const {
    BigNumber result;
    BN_sub(result.m_value.get(), m_value.get(), other.m_value.get());
    return result;
}

BigNumber BigNumber::operator*(const BigNumber& other) const {
    BigNumber result;
    BN_mul(result.m_value.get(), m_value.get(), other.m_value.get(), scratch().get());
    return result;
}

// Never negative, unlike the % of built-in integers: (3 - 5) % 7 is 5. A difference can thus be
// reduced directly.
BigNumber BigNumber::operator%(const BigNumber& other) const {
    BigNumber result;
    BN_nnmod(result.m_value.get(), m_value.get(), other.m_value.get(), scratch().get());
    return result;
}

bool BigNumber::operator<(const BigNumber& other) const {
    return BN_cmp(m_value.get(), other.m_value.get()) < 0;
}

// Parsed on the first call and kept. The language makes this initialisation happen once, even with
// several threads.
const BigNumber& dh_prime() {
    static const BigNumber prime = [] {
        BIGNUM* number = nullptr;
        BN_hex2bn(&number, dh_prime_digits);
        return BigNumber::from_bytes(bytes_of(own(number, BN_free).get()));
    }();
    return prime;
}

// Wants the value at least 2^1984 away from both 0 and the prime, 1984 being 64 bits less than the
// prime's 2048. So 1 fails with its single bit, and the prime less one fails because the
// difference is 1. The comparison comes first, which keeps that difference positive.
bool is_safe_public_value(const BigNumber& value) {
    constexpr int margin_bits = 1984;
    return value < dh_prime() && value.bits() > margin_bits && (dh_prime() - value).bits() > margin_bits;
}

// Takes ownership of the key. Generation or PEM reading that yields null throws here.
RsaKey::RsaKey(EVP_PKEY* key) : m_key(own(key, EVP_PKEY_free)) {}

RsaKey RsaKey::generate() {
    return RsaKey(EVP_RSA_gen(rsa_bits));
}

RsaKey RsaKey::from_pem(std::string_view private_pem) {
    const auto text = own(BIO_new_mem_buf(private_pem.data(), static_cast<int>(private_pem.size())), BIO_free);
    return RsaKey(PEM_read_bio_PrivateKey(text.get(), nullptr, nullptr, nullptr));
}

std::string RsaKey::private_pem() const {
    const auto text = own(BIO_new(BIO_s_mem()), BIO_free);
    // No cipher and no passphrase are given, which is the form that from_pem() reads back without
    // one.
    require(PEM_write_bio_PrivateKey(text.get(), m_key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "PEM");
    return contents_of(text.get());
}

std::string RsaKey::public_pem() const {
    // The first call, with null, only measures. The second writes and moves the cursor past the
    // end, which is why the cursor is a variable of its own.
    std::string der(i2d_PublicKey(m_key.get(), nullptr), '\0');
    unsigned char* cursor = out(der);
    i2d_PublicKey(m_key.get(), &cursor);
    const auto text = own(BIO_new(BIO_s_mem()), BIO_free);
    require(PEM_write_bio(text.get(), PEM_STRING_RSA_PUBLIC, "", in(der), static_cast<long>(der.size())) > 0, "PEM");
    return contents_of(text.get());
}

uint64_t RsaKey::fingerprint() const {
    Writer numbers;
    numbers.string(key_parameter(m_key.get(), OSSL_PKEY_PARAM_RSA_N));
    numbers.string(key_parameter(m_key.get(), OSSL_PKEY_PARAM_RSA_E));
    // A SHA-1 hash has 20 bytes, so from 12 on these are its last 8. The modulus must be written
    // before the exponent, or the fingerprint changes.
    return long_at(sha1(numbers.bytes()).substr(12));
}

// Plain RSA without padding: the block must be exactly 256 bytes, and 256 come back with leading
// zeros kept. Any padding inside is still there for the caller to deal with.
std::string RsaKey::decrypt(std::string_view block) const {
    const auto context = own(EVP_PKEY_CTX_new(m_key.get(), nullptr), EVP_PKEY_CTX_free);
    std::string plain(rsa_bits / 8, '\0');
    size_t size = plain.size();
    require(block.size() == size && EVP_PKEY_decrypt_init(context.get()) == 1
                && EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) == 1
                && EVP_PKEY_decrypt(context.get(), out(plain), &size, in(block), block.size()) == 1,
            "RSA decryption");
    return plain;
}

} // namespace localdc
