#pragma once

#include "client.h"

namespace localdc {

/// A public key as PKCS#1 gives it: a DER sequence of the modulus and the exponent.
struct PublicKey {
    BigNumber modulus;
    BigNumber exponent;
    std::string modulus_bytes;
    std::string exponent_bytes;

    static PublicKey from_pem(std::string_view pem);
    /// The lower 64 bits of the SHA-1 of the modulus and exponent as TL bytes.
    uint64_t fingerprint() const;
};

/// A new authorisation key, made with the server on the connection of `client` in its framing; a temporary one that
/// lasts `expires_in` seconds unless that is 0.
std::string make_key(Client& client, const PublicKey& rsa, int dc, uint64_t& salt, int32_t expires_in = 0);

} // namespace localdc
