#pragma once

// The service chooses the Diffie-Hellman group, for the key exchange and for the cloud password. A weak group or a
// public value near its edges would give the secret away, so neither is taken on trust.

#include "crypto/big_number.h"

inline constexpr size_t dh_prime_size = 256;

constexpr bool dh_generator_in_range(int64_t g) {
    return g >= 2 && g <= 7;
}

/// Whether `prime` is a safe prime of 2,048 bits in which `g` generates the subgroup of prime order.
/// Testing a prime takes a moment; the verdict is remembered, and while the master key is loaded a safe prime is also
/// kept on disk, sealed, for later starts. A prime not seen before is always tested.
bool dh_group_is_safe(ByteView prime, int32_t g);

/// Forgets the verdicts of this run, as at program start; those on disk stay.
void dh_group_forget_verdicts();

/// Whether a public value lies between 2^1984 and `prime` - 2^1984.
bool dh_public_value_is_safe(const BigNumber& value, const BigNumber& prime);
