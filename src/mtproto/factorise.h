#pragma once

#include <cstdint>
#include <optional>

struct Factors {
    uint64_t p = 0; ///< The smaller one.
    uint64_t q = 0;
};

/// The key exchange's proof of work. Gives up on a number that is prime or too hard.
std::optional<Factors> mtp_factor_pq(uint64_t pq);
