/*
 * Hands out random bytes from the system, and runs PBKDF2 and AES-256-CBC through the functions
 * that libcrypto() gives. Failure comes back as false or an empty optional, so a caller must check
 * before it uses any output.
 */
#include "crypto/library.h"

#include "base/verify.h"
#include "platform/system/openssl.h"
#include "platform/system/random.h"

#include <climits>

bool crypto_open() {
    uint8_t probe = 0;
    return system_random({&probe, 1});
}

void crypto_close() {
    if (libcrypto_is_open())
        libcrypto().OPENSSL_thread_stop();
}

bool cv_random(ByteSpan bytes) {
    return system_random(bytes);
}

std::optional<uint64_t> cv_random_id() {
    std::array<uint8_t, sizeof(uint64_t)> bytes;
    if (!cv_random(bytes))
        return std::nullopt;
    // All 64-bit values can come out, zero included.
    return load_le<uint64_t>(bytes);
}

std::optional<Sha512Digest> crypto_pbkdf2_sha512(ByteView password, ByteView salt, uint32_t iterations) {
    Sha512Digest key;
    // The library counts iterations in an int: 3,000,000,000 would turn negative in the cast
    // below.
    if (iterations > INT_MAX
        || !libcrypto().PKCS5_PBKDF2_HMAC(text_of(password).data(), static_cast<int>(password.size()), salt.data(),
                                          static_cast<int>(salt.size()), static_cast<int>(iterations),
                                          libcrypto().EVP_sha512(), static_cast<int>(key.size()), key.data()))
        return std::nullopt;
    return key;
}

bool crypto_aes256_cipher(ByteSpan output, ByteView input, ByteView key, ByteView iv, CipherDirection direction) {
    VERIFY(key.size() == 32 && iv.size() == 16 && output.size() >= input.size(), "A buffer does not fit AES-256-CBC");
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(libcrypto().EVP_CIPHER_CTX_new(),
                                                                                  libcrypto().EVP_CIPHER_CTX_free);
    const int length = static_cast<int>(input.size());
    int written = 0;
    // Without padding the update puts out every whole block at once, so no final call is needed. A
    // partial block is held back: 20 bytes of input write 16, and the comparison with the length
    // turns that into a failure.
    return context
           && libcrypto().EVP_CipherInit_ex(context.get(), libcrypto().EVP_aes_256_cbc(), nullptr, key.data(),
                                            iv.data(), direction == CipherDirection::encrypt)
           && libcrypto().EVP_CIPHER_CTX_set_padding(context.get(), 0)
           && libcrypto().EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), length)
           && written == length;
}
