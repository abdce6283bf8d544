#include "crypto/dh_group.h"

#include "crypto/guarded_file.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

constexpr int prime_bits = 2048;
constexpr int margin_bits = prime_bits - 64;

/// The primes found safe, whole and one after the other, sealed with the master key so that nobody can slip a weak
/// one in. The test takes a moment, and the service keeps its groups for long.
constexpr std::string_view safe_primes_file = "dh_groups.bin";
constexpr size_t most_kept_primes = 8;
constexpr size_t safe_primes_file_max = 64 + most_kept_primes * dh_prime_size;

struct Verdicts {
    std::map<Bytes, bool> known; ///< by the whole prime
    std::vector<Bytes> kept;     ///< the safe ones on disk, oldest first
    bool read = false;           ///< the file has been read; it can be only while the master key is loaded
};

std::mutex mutex;
Verdicts verdicts;

std::vector<Bytes> parse_primes(ByteView image) {
    const std::optional<SecretBytes> opened = store_unseal(image);
    if (!opened || opened->size() % dh_prime_size != 0 || opened->size() > most_kept_primes * dh_prime_size)
        return {};
    std::vector<Bytes> primes;
    for (size_t at = 0; at < opened->size(); at += dh_prime_size)
        primes.emplace_back(opened->begin() + static_cast<ptrdiff_t>(at),
                            opened->begin() + static_cast<ptrdiff_t>(at + dh_prime_size));
    return primes;
}

void read_kept_primes() {
    if (verdicts.read || !store_key_loaded())
        return;
    verdicts.read = true;
    guarded_file_read(safe_primes_file, safe_primes_file_max, [](ByteView image) {
        std::vector<Bytes> primes = parse_primes(image);
        if (primes.empty())
            return FileVerdict::damaged;
        verdicts.kept = std::move(primes);
        return FileVerdict::usable;
    });
    for (const Bytes& prime : verdicts.kept)
        verdicts.known.try_emplace(prime, true);
}

void keep_safe_prime(const Bytes& prime) {
    if (!verdicts.read)
        return;
    if (verdicts.kept.size() == most_kept_primes)
        verdicts.kept.erase(verdicts.kept.begin());
    verdicts.kept.push_back(prime);
    Bytes all;
    for (const Bytes& kept : verdicts.kept)
        all.insert(all.end(), kept.begin(), kept.end());
    // Should it not be written, the next start tests the prime again.
    if (const std::optional<Bytes> sealed = store_seal(all))
        static_cast<void>(guarded_file_write(safe_primes_file, *sealed));
}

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
    const BigNumber number(prime);
    if (prime.size() != dh_prime_size || number.bit_count() != prime_bits || !is_quadratic_residue(g, number))
        return false;

    const std::lock_guard lock(mutex);
    read_kept_primes();
    const auto [verdict, is_new] = verdicts.known.try_emplace(Bytes(prime.begin(), prime.end()));
    if (is_new) {
        verdict->second = is_safe_prime(number);
        if (verdict->second)
            keep_safe_prime(verdict->first);
    }
    return verdict->second;
}

void dh_group_forget_verdicts() {
    const std::lock_guard lock(mutex);
    verdicts = {};
}

bool dh_public_value_is_safe(const BigNumber& value, const BigNumber& prime) {
    const BigNumber margin = BigNumber::power_of_two(margin_bits);
    return value >= margin && value <= prime - margin;
}
