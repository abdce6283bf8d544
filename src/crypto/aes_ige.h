#pragma once

#include "crypto/library.h"

#include <array>

inline constexpr size_t aes_block_size = 16;

using AesKey = std::array<uint8_t, 32>;

/// The ciphertext block, then the plaintext block, that stand before the first block.
using IgeIv = std::array<uint8_t, 32>;

/// The 15 round keys of AES-256, for one direction.
struct AesKeySchedule {
    std::array<uint32_t, 60> words{};

    ~AesKeySchedule();
};

AesKeySchedule crypto_aes_key_enc(const AesKey& key);
AesKeySchedule crypto_aes_key_dec(const AesKey& key);

/// Processes the whole blocks of `input`; `output` may be the same memory. The schedule must be the direction's.
void crypto_aes_ige(ByteView input, ByteSpan output, const AesKeySchedule& schedule, const IgeIv& iv,
                    CipherDirection direction);

void crypto_aes_ige_encrypt(ByteView input, ByteSpan output, const AesKey& key, const IgeIv& iv);
void crypto_aes_ige_decrypt(ByteView input, ByteSpan output, const AesKey& key, const IgeIv& iv);

/// A key with its iv, wiped when it goes out of scope.
struct IgeKey {
    SecretArray<32> key;
    SecretArray<32> iv;

    void encrypt(ByteSpan data) const { crypto_aes_ige_encrypt(data, data, key, iv); }
    void decrypt(ByteSpan data) const { crypto_aes_ige_decrypt(data, data, key, iv); }
};
