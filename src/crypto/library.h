#pragma once

// Random bytes and the hashes that are not needed per message. Random bytes come from the system, and SHA-1, SHA-512
// and scrypt are our own, so that a start with a stored login never loads the cryptographic library; PBKDF2 and
// AES-256-CBC, which only passwords and PINs need, are the library's.

#include "base/secret.h"

using Sha1Digest = std::array<uint8_t, 20>;
using Sha512Digest = SecretArray<64>;

/// Makes sure that random bytes can be had. Any number of times, on any thread.
[[nodiscard]] bool crypto_open();

/// Releases what the library keeps for the calling thread, if it was opened.
void crypto_close();

[[nodiscard]] bool cv_random(ByteSpan bytes);

/// A value for a `random_id` or a file id.
std::optional<uint64_t> cv_random_id();

/// The hash of the pieces, one after the other.
Sha1Digest crypto_sha1(std::initializer_list<ByteView> pieces);
Sha512Digest crypto_sha512(std::initializer_list<ByteView> pieces);

/// PBKDF2-HMAC-SHA512.
std::optional<Sha512Digest> crypto_pbkdf2_sha512(ByteView password, ByteView salt, uint32_t iterations);

/// The parameters of scrypt: `cost` (N, a power of two) blocks of 128 times `block_size` bytes each, and
/// `parallelism` such passes one after the other.
struct ScryptCost {
    uint64_t cost = 2;
    uint32_t block_size = 1;
    uint32_t parallelism = 1;

    /// What one pass holds in memory, in bytes.
    uint64_t memory() const { return 128 * cost * block_size; }
    bool operator==(const ScryptCost&) const = default;
};

/// scrypt with 64 bytes of output. Nothing for parameters beyond its definition, or memory that cannot be had.
std::optional<SecretArray<64>> crypto_scrypt(ByteView password, ByteView salt, const ScryptCost& cost);

enum class CipherDirection { decrypt, encrypt };

/// AES-256-CBC without padding: a 32-byte key, a 16-byte iv and whole blocks.
[[nodiscard]] bool crypto_aes256_cipher(ByteSpan output, ByteView input, ByteView key, ByteView iv,
                                        CipherDirection direction);
