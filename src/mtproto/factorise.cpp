#include "mtproto/factorise.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

constexpr uint64_t increments_to_try = 7;
constexpr int steps_per_increment = 0x80000;

/// For `a` and `b` below `modulus`; the sum may not fit into 64 bits.
uint64_t add_modulo(uint64_t a, uint64_t b, uint64_t modulus) {
    return a >= modulus - b ? a - (modulus - b) : a + b;
}

__extension__ using Wide = unsigned __int128;

uint64_t multiply_modulo(uint64_t a, uint64_t b, uint64_t modulus) {
    return static_cast<uint64_t>(Wide{a} * b % modulus);
}

uint64_t power_modulo(uint64_t base, uint64_t exponent, uint64_t modulus) {
    uint64_t result = 1 % modulus;
    for (base %= modulus; exponent != 0; exponent >>= 1, base = multiply_modulo(base, base, modulus)) {
        if (exponent & 1)
            result = multiply_modulo(result, base, modulus);
    }
    return result;
}

/// Miller and Rabin's test, which these twelve bases make certain below 2^64. A prime would otherwise cost the whole
/// search below, some seconds, each time a service sent one.
bool is_prime(uint64_t number) {
    constexpr uint64_t bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (const uint64_t base : bases) {
        if (number % base == 0)
            return number == base;
    }
    const int twos = std::countr_zero(number - 1);
    const uint64_t odd_part = (number - 1) >> twos;
    for (const uint64_t base : bases) {
        uint64_t x = power_modulo(base, odd_part, number);
        if (x == 1 || x == number - 1)
            continue;
        bool is_witness = true;
        for (int round = 1; round < twos && is_witness; ++round) {
            x = multiply_modulo(x, x, number);
            is_witness = x != number - 1;
        }
        if (is_witness)
            return false;
    }
    return true;
}

/// Pollard's rho over x * x + increment, with Floyd's search for the cycle.
std::optional<uint64_t> find_divisor(uint64_t pq, uint64_t increment) {
    const auto next = [=](uint64_t x) { return add_modulo(multiply_modulo(x, x, pq), increment % pq, pq); };
    uint64_t slow = 2;
    uint64_t fast = 2;
    for (int step = 0; step < steps_per_increment; ++step) {
        slow = next(slow);
        fast = next(next(fast));
        const uint64_t divisor = std::gcd(std::max(slow, fast) - std::min(slow, fast), pq);
        if (divisor != 1)
            return divisor == pq ? std::nullopt : std::optional(divisor);
    }
    return std::nullopt;
}

} // namespace

std::optional<Factors> mtp_factor_pq(uint64_t pq) {
    if (pq < 4)
        return std::nullopt;
    if (pq % 2 == 0)
        return Factors{2, pq / 2};
    if (is_prime(pq))
        return std::nullopt;
    for (uint64_t increment = 1; increment <= increments_to_try; ++increment) {
        if (const auto divisor = find_divisor(pq, increment))
            return Factors{std::min(*divisor, pq / *divisor), std::max(*divisor, pq / *divisor)};
    }
    return std::nullopt;
}
