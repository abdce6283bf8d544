#pragma once

#include "base/secret.h"

#include <compare>

struct bignum_st;

/// A number of up to 2,048 bits as it travels: big-endian, with leading zeros.
using Number2048 = std::array<uint8_t, 256>;

/// An integer of any size, wiped when it is released. A modulus must not be zero.
class BigNumber {
public:
    explicit BigNumber(uint32_t value = 0);
    explicit BigNumber(ByteView big_endian);

    static BigNumber power_of_two(int exponent);

    int bit_count() const;
    bool is_prime() const;
    uint32_t remainder(uint32_t divisor) const;

    /// Big-endian and right-aligned; false when the number is longer than `output`.
    [[nodiscard]] bool store(ByteSpan output) const;

    /// For a number that is known to fit.
    SecretArray<256> padded() const;

    /// Big-endian without leading zeros.
    Bytes magnitude() const;

    BigNumber operator+(const BigNumber& other) const;
    BigNumber operator-(const BigNumber& other) const;
    BigNumber operator*(const BigNumber& other) const;
    BigNumber halved() const;

    /// Never negative.
    BigNumber modulo(const BigNumber& modulus) const;

    /// With an odd modulus the time it takes does not depend on the exponent's bits.
    BigNumber power(const BigNumber& exponent, const BigNumber& modulus) const;

    std::strong_ordering operator<=>(const BigNumber& other) const;
    bool operator==(const BigNumber& other) const { return (*this <=> other) == 0; }

private:
    struct Release {
        void operator()(bignum_st* number) const;
    };

    bignum_st* get() const { return m_number.get(); }

    std::unique_ptr<bignum_st, Release> m_number;
};

/// `base` to the `exponent` modulo `modulus`, all big-endian; false when the modulus is zero or `output` too short.
[[nodiscard]] bool mod_exp(ByteView base, ByteView exponent, ByteView modulus, ByteSpan output);
