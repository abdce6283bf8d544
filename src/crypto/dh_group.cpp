#include "crypto/dh_group.h"

#include "crypto/sha256.h"

#include <map>
#include <mutex>

namespace {

constexpr int prime_bits = 2048;
constexpr int margin_bits = prime_bits - 64;

/// Whether `g` is a square modulo a safe prime, by quadratic reciprocity.
bool is_quadratic_residue(int32_t g, const BigNumber& prime) {
    switch (g) {
    case 2:
        return prime.remainder(8) == 7;
    case 3:
        return prime.remainder(3) == 2;
    case 4:
        return true;
    case 5:
        return prime.remainder(5) == 1 || prime.remainder(5) == 4;
    case 6:
        return prime.remainder(24) == 19 || prime.remainder(24) == 23;
    case 7:
        return prime.remainder(7) == 3 || prime.remainder(7) == 5 || prime.remainder(7) == 6;
    default:
        return false;
    }
}

/// Pocklington's criterion: once q is prime, 2q + 1 is prime exactly when it passes Fermat's test to base 2 and 3 does
/// not divide it. That spares the second, equally slow, probabilistic test.
bool is_safe_prime(const BigNumber& prime) {
    const BigNumber one(1);
    return prime.remainder(2) == 1 && prime.remainder(3) != 0 && BigNumber(2).power(prime - one, prime) == one
           && prime.halved().is_prime();
}

} // namespace

bool dh_group_is_safe(ByteView prime, int32_t g) {
    static std::mutex mutex;
    static std::map<Sha256Digest, bool> verdicts;

    const BigNumber number(prime);
    if (prime.size() != dh_prime_size || number.bit_count() != prime_bits || !is_quadratic_residue(g, number))
        return false;

    const std::lock_guard lock(mutex);
    const auto [verdict, is_new] = verdicts.try_emplace(crypto_sha256(prime));
    if (is_new)
        verdict->second = is_safe_prime(number);
    return verdict->second;
}

bool dh_public_value_is_safe(const BigNumber& value, const BigNumber& prime) {
    const BigNumber margin = BigNumber::power_of_two(margin_bits);
    return value >= margin && value <= prime - margin;
}
