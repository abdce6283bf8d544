#include "mtproto/factorise.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr uint64_t increments_to_try = 7;
constexpr int steps_per_increment = 0x80000;

/// For `a` and `b` below `modulus`; the sum may not fit into 64 bits.
uint64_t add_modulo(uint64_t a, uint64_t b, uint64_t modulus) {
    return a >= modulus - b ? a - (modulus - b) : a + b;
}

uint64_t multiply_modulo(uint64_t a, uint64_t b, uint64_t modulus) {
    uint64_t product = 0;
    for (; b != 0; b >>= 1, a = add_modulo(a, a, modulus)) {
        if (b & 1)
            product = add_modulo(product, a, modulus);
    }
    return product;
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
    for (uint64_t increment = 1; increment <= increments_to_try; ++increment) {
        if (const auto divisor = find_divisor(pq, increment))
            return Factors{std::min(*divisor, pq / *divisor), std::max(*divisor, pq / *divisor)};
    }
    return std::nullopt;
}
