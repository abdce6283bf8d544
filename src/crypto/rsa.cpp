#include "crypto/rsa.h"

#include "crypto/aes_ige.h"
#include "crypto/sha256.h"
#include "platform/system/openssl.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

constexpr size_t padded_data_size = 192;

/// A block comes out above the modulus less than half of the time.
constexpr int pad_attempts = 32;

Bytes key_number(const EVP_PKEY* key, const char* name) {
    BIGNUM* found = nullptr;
    if (!libcrypto().EVP_PKEY_get_bn_param(key, name, &found))
        return {};
    const std::unique_ptr<BIGNUM, decltype(&BN_free)> number(found, libcrypto().BN_free);
    Bytes bytes((libcrypto().BN_num_bits(number.get()) + 7) / 8);
    libcrypto().BN_bn2bin(number.get(), bytes.data());
    return bytes;
}

/// The temporary key, masked with the hash of what follows, then the reversed data and its hash under that key.
SecretArray<256> pad_block(ByteView padded_data, const IgeKey& temporary) {
    SecretArray<256> block;
    const ByteSpan encrypted = ByteSpan(block).subspan(temporary.key.size());
    std::reverse_copy(padded_data.begin(), padded_data.end(), encrypted.begin());
    copy_bytes(encrypted.subspan(padded_data.size()), crypto_sha256({temporary.key, padded_data}));
    temporary.encrypt(encrypted);

    const Sha256Digest mask = crypto_sha256(encrypted);
    for (size_t i = 0; i < mask.size(); ++i)
        block[i] = temporary.key[i] ^ mask[i];
    return block;
}

std::optional<RsaKey> decode_rsa_key(std::string_view pem) {
    EVP_PKEY* decoded = nullptr;
    const std::unique_ptr<OSSL_DECODER_CTX, decltype(&OSSL_DECODER_CTX_free)> decoder(
        libcrypto().OSSL_DECODER_CTX_new_for_pkey(&decoded, "PEM", nullptr, "RSA", EVP_PKEY_PUBLIC_KEY, nullptr,
                                                  nullptr),
        libcrypto().OSSL_DECODER_CTX_free);
    const uint8_t* data = bytes_of(pem).data();
    size_t size = pem.size();
    if (!decoder || !libcrypto().OSSL_DECODER_from_data(decoder.get(), &data, &size))
        return std::nullopt;

    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> owner(decoded, libcrypto().EVP_PKEY_free);
    RsaKey key{key_number(decoded, OSSL_PKEY_PARAM_RSA_N), key_number(decoded, OSSL_PKEY_PARAM_RSA_E)};
    if (key.modulus.size() != sizeof(Number2048) || key.exponent.empty())
        return std::nullopt;
    return key;
}

/// A key read ahead, until it is taken.
struct ReadAhead {
    std::mutex lock;
    std::string pem;
    std::optional<RsaKey> key;
};

ReadAhead read_ahead;

} // namespace

std::optional<RsaKey> crypto_load_rsa_key(std::string_view pem) {
    {
        const std::scoped_lock locked(read_ahead.lock);
        if (!read_ahead.pem.empty() && read_ahead.pem == pem) {
            read_ahead.pem.clear();
            return std::exchange(read_ahead.key, std::nullopt);
        }
    }
    return decode_rsa_key(pem);
}

void crypto_load_rsa_key_ahead(std::string_view pem) {
    std::optional<RsaKey> key = decode_rsa_key(pem);
    const std::scoped_lock locked(read_ahead.lock);
    read_ahead.pem = pem;
    read_ahead.key = std::move(key);
}

std::optional<Number2048> crypto_rsa_raw_encrypt(const RsaKey& key, const Number2048& block) {
    Number2048 encrypted;
    if (BigNumber(block) >= BigNumber(key.modulus) || !mod_exp(block, key.exponent, key.modulus, encrypted))
        return std::nullopt;
    return encrypted;
}

std::optional<Number2048> crypto_rsa_pad(const RsaKey& key, ByteView data) {
    if (data.size() > rsa_pad_data_max)
        return std::nullopt;
    SecretArray<padded_data_size> padded_data;
    copy_bytes(padded_data, data);
    for (int attempt = 0; attempt < pad_attempts; ++attempt) {
        IgeKey temporary;
        if (!cv_random(ByteSpan(padded_data).subspan(data.size())) || !cv_random(temporary.key))
            break;
        if (const auto encrypted = crypto_rsa_raw_encrypt(key, pad_block(padded_data, temporary)))
            return encrypted;
    }
    return std::nullopt;
}
