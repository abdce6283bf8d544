#include "crypto/rsa.h"

#include "crypto/aes_ige.h"
#include "crypto/library.h"
#include "crypto/sha256.h"

#include <algorithm>

namespace {

constexpr size_t padded_data_size = 192;

/// A block comes out above the modulus less than half of the time.
constexpr int pad_attempts = 32;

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

} // namespace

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
