#pragma once

#include "crypto/big_number.h"

/// A public key of 2,048 bits. Both numbers are big-endian without leading zeros.
struct RsaKey {
    Bytes modulus;
    Bytes exponent;
};

inline constexpr size_t rsa_pad_data_max = 144;

/// Reads a public key in PEM form; nothing when it does not parse or is not of 2,048 bits. Any thread.
std::optional<RsaKey> crypto_load_rsa_key(std::string_view pem);

/// Textbook RSA; nothing when the block is not below the modulus.
std::optional<Number2048> crypto_rsa_raw_encrypt(const RsaKey& key, const Number2048& block);

/// RSA_PAD, the encryption of MTProto's key exchange, of at most `rsa_pad_data_max` bytes.
std::optional<Number2048> crypto_rsa_pad(const RsaKey& key, ByteView data);
