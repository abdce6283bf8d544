#pragma once

// SRP-2048: proves the cloud password to the service without sending it. The letters are the scheme's own.

#include "crypto/big_number.h"

/// The parameters that the service names for a password.
struct SrpParameters {
    ByteView salt1;
    ByteView salt2;
    int32_t g = 0;
    ByteView p;
};

/// The proof as a request carries it.
struct SrpCheck {
    int64_t srp_id = 0; ///< From the service's password parameters; 0 when no password is set.
    Number2048 A{};
    std::array<uint8_t, 32> M1{};
};

using SrpPasswordHash = SecretArray<32>;

enum class SrpResult {
    ok = 0,
    bad_arguments = 1, ///< Also a group that is not safe.
    hash_failed = 2,
    random_failed = 3,
    server_value_refused = 4,
    no_usable_secret = 5,
    scrambler_is_zero = 6,
};

/// x, from the password in UTF-8. Slow on purpose.
[[nodiscard]] SrpResult crypto_srp_password_hash(std::string_view password, const SrpParameters& parameters,
                                                 SrpPasswordHash& x);

/// Answers the service's public value `B` by filling in `A` and `M1`.
[[nodiscard]] SrpResult crypto_srp_check(const SrpPasswordHash& x, const SrpParameters& parameters, ByteView B,
                                         SrpCheck& check);

/// What the service stores for a new password.
[[nodiscard]] SrpResult crypto_srp_verifier(const SrpPasswordHash& x, const SrpParameters& parameters, Number2048& v);
