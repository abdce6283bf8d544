#pragma once

#include "crypto/library.h"

#include <array>

inline constexpr size_t aes_block_size = 16;

using AesKey = std::array<uint8_t, 32>;

/// The ciphertext block, then the plaintext block, that stand before the first block.
using IgeIv = std::array<uint8_t, 32>;

struct evp_cipher_ctx_st;

/// What computes the AES block: the processor's AES instructions, or else OpenSSL's block cipher. Both take the same
/// time for every key and block; the chaining around them is ours.
enum class AesEngine { instructions, openssl };

/// The processor's instructions where it has them.
AesEngine crypto_aes_engine();
bool crypto_aes_has_instructions();
/// For tests of both engines: the instructions may only be chosen where the processor has them.
void crypto_aes_choose_engine(AesEngine engine);

/// The 15 round keys of AES-256 for one direction, in the form that the engine takes. Wiped when it goes.
class AesKeySchedule {
public:
    AesKeySchedule(const AesKey& key, CipherDirection direction);
    AesKeySchedule(const AesKeySchedule&) = delete;
    AesKeySchedule& operator=(const AesKeySchedule&) = delete;
    ~AesKeySchedule();

    CipherDirection direction() const { return m_direction; }
    AesEngine engine() const { return m_engine; }
    const uint8_t* round_keys() const { return m_round_keys.data(); }
    evp_cipher_ctx_st* context() const { return m_context; }

private:
    CipherDirection m_direction;
    AesEngine m_engine;
    alignas(16) std::array<uint8_t, 15 * 16> m_round_keys{};
    evp_cipher_ctx_st* m_context = nullptr; ///< OpenSSL's, when that is the engine
};

AesKeySchedule crypto_aes_key_enc(const AesKey& key);
AesKeySchedule crypto_aes_key_dec(const AesKey& key);

/// Processes the whole blocks of `input`; `output` may be the same memory. The schedule must be the direction's.
/// Blocks are chained as y_i = E(x_i ^ y_(i-1)) ^ x_(i-1); the iv stays as it is.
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
