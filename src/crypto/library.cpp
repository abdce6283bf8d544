#include "crypto/library.h"

#include "base/verify.h"
#include "platform/system/openssl.h"

#include <climits>

namespace {

template <typename Digest>
Digest hash(const EVP_MD* algorithm, std::initializer_list<ByteView> pieces) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(libcrypto().EVP_MD_CTX_new(),
                                                                          libcrypto().EVP_MD_CTX_free);
    bool done = context && libcrypto().EVP_DigestInit_ex(context.get(), algorithm, nullptr);
    for (const ByteView piece : pieces)
        done = done && libcrypto().EVP_DigestUpdate(context.get(), piece.data(), piece.size());
    Digest digest{};
    done = done && libcrypto().EVP_DigestFinal_ex(context.get(), digest.data(), nullptr);
    VERIFY(done, "The cryptographic library cannot hash");
    return digest;
}

} // namespace

bool crypto_open() {
    return libcrypto().OPENSSL_init_crypto(0, nullptr) == 1 && libcrypto().RAND_status() == 1;
}

void crypto_prepare() {
    if (crypto_open())
        libcrypto().OPENSSL_thread_stop(); // what this thread holds; what it set up for all stays
}

void crypto_close() {
    libcrypto().OPENSSL_thread_stop();
}

bool cv_random(ByteSpan bytes) {
    return libcrypto().RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1;
}

std::optional<uint64_t> cv_random_id() {
    std::array<uint8_t, sizeof(uint64_t)> bytes;
    if (!cv_random(bytes))
        return std::nullopt;
    return load_le<uint64_t>(bytes);
}

Sha1Digest crypto_sha1(std::initializer_list<ByteView> pieces) {
    return hash<Sha1Digest>(libcrypto().EVP_sha1(), pieces);
}

Sha512Digest crypto_sha512(std::initializer_list<ByteView> pieces) {
    return hash<Sha512Digest>(libcrypto().EVP_sha512(), pieces);
}

std::optional<Sha512Digest> crypto_pbkdf2_sha512(ByteView password, ByteView salt, uint32_t iterations) {
    Sha512Digest key;
    if (iterations > INT_MAX
        || !libcrypto().PKCS5_PBKDF2_HMAC(text_of(password).data(), static_cast<int>(password.size()), salt.data(),
                                          static_cast<int>(salt.size()), static_cast<int>(iterations),
                                          libcrypto().EVP_sha512(), static_cast<int>(key.size()), key.data()))
        return std::nullopt;
    return key;
}

std::optional<SecretArray<64>> crypto_scrypt(ByteView password, ByteView salt, const ScryptCost& cost) {
    SecretArray<64> key;
    // What the library holds: the passes' blocks and the table of one pass, with room to spare.
    const uint64_t memory = cost.memory() + 128 * uint64_t{cost.block_size} * (cost.parallelism + 2) + 65'536;
    if (!libcrypto().EVP_PBE_scrypt(text_of(password).data(), password.size(), salt.data(), salt.size(), cost.cost,
                                    cost.block_size, cost.parallelism, memory, key.data(), key.size()))
        return std::nullopt;
    return key;
}

bool crypto_aes256_cipher(ByteSpan output, ByteView input, ByteView key, ByteView iv, CipherDirection direction) {
    VERIFY(key.size() == 32 && iv.size() == 16 && output.size() >= input.size(), "A buffer does not fit AES-256-CBC");
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(libcrypto().EVP_CIPHER_CTX_new(),
                                                                                  libcrypto().EVP_CIPHER_CTX_free);
    const int length = static_cast<int>(input.size());
    int written = 0;
    return context
           && libcrypto().EVP_CipherInit_ex(context.get(), libcrypto().EVP_aes_256_cbc(), nullptr, key.data(),
                                            iv.data(), direction == CipherDirection::encrypt)
           && libcrypto().EVP_CIPHER_CTX_set_padding(context.get(), 0)
           && libcrypto().EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), length)
           && written == length;
}
