/*
 * Wraps OpenSSL's big integers in a value type: each operation writes into a fresh number and
 * leaves its operands alone. Failures of the arithmetic end in expect, while a result that does
 * not fit its output is reported by store. mod_exp ties these together for callers that hold only
 * bytes.
 */
#include "crypto/big_number.h"

#include "base/verify.h"
#include "platform/system/openssl.h"

namespace {

/// The library's arithmetic fails only when memory runs out.
void expect(bool done) {
    VERIFY(done, "Big-number arithmetic failed");
}

// Used as a temporary, it lives until the end of the full expression, so it outlasts the call that
// works in it.
std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> scratch_space() {
    return {libcrypto().BN_CTX_new(), libcrypto().BN_CTX_free};
}

} // namespace

void BigNumber::Release::operator()(bignum_st* number) const {
    libcrypto().BN_clear_free(number);
}

BigNumber::BigNumber(uint32_t value) : m_number(libcrypto().BN_new()) {
    expect(m_number && libcrypto().BN_set_word(get(), value));
}

// The delegated constructor allocates the number first, and the bytes are then read into it. Empty
// input gives zero.
BigNumber::BigNumber(ByteView big_endian) : BigNumber() {
    expect(libcrypto().BN_bin2bn(big_endian.data(), static_cast<int>(big_endian.size()), get()));
}

// Sets one bit in a zero: exponent 3 gives 8, whose bit_count is 4.
BigNumber BigNumber::power_of_two(int exponent) {
    BigNumber result;
    expect(libcrypto().BN_set_bit(result.get(), exponent));
    return result;
}

int BigNumber::bit_count() const {
    return libcrypto().BN_num_bits(get());
}

bool BigNumber::is_prime() const {
    // The call answers 1 for a prime, 0 for a composite and -1 on an error, so an error counts as
    // not prime.
    return libcrypto().BN_check_prime(get(), nullptr, nullptr) == 1;
}

uint32_t BigNumber::remainder(uint32_t divisor) const {
    return static_cast<uint32_t>(libcrypto().BN_mod_word(get(), divisor));
}

bool BigNumber::store(ByteSpan output) const {
    return libcrypto().BN_bn2binpad(get(), output.data(), static_cast<int>(output.size())) >= 0;
}

SecretArray<256> BigNumber::padded() const {
    SecretArray<256> bytes;
    VERIFY(store(bytes), "The number has more than 2,048 bits");
    return bytes;
}

Bytes BigNumber::magnitude() const {
    // Rounds up to whole bytes: 9 bits need (9 + 7) / 8 = 2. Zero has no bits and gives an empty
    // result.
    Bytes bytes((libcrypto().BN_num_bits(get()) + 7) / 8);
    libcrypto().BN_bn2bin(get(), bytes.data());
    return bytes;
}

BigNumber BigNumber::operator+(const BigNumber& other) const {
    BigNumber sum;
    expect(libcrypto().BN_add(sum.get(), get(), other.get()));
    return sum;
}

// The difference may be negative, but store and magnitude write no sign; modulo brings it back
// into range, as -1 modulo 7 is 6.
BigNumber BigNumber::operator-(const BigNumber& other) const {
    BigNumber difference;
    expect(libcrypto().BN_sub(difference.get(), get(), other.get()));
    return difference;
}

BigNumber BigNumber::operator*(const BigNumber& other) const {
    BigNumber product;
    expect(libcrypto().BN_mul(product.get(), get(), other.get(), scratch_space().get()));
    return product;
}

// Drops the lowest bit, so an odd 2q + 1 gives q: 23 becomes 11.
BigNumber BigNumber::halved() const {
    BigNumber half;
    expect(libcrypto().BN_rshift1(half.get(), get()));
    return half;
}

BigNumber BigNumber::modulo(const BigNumber& modulus) const {
    BigNumber rest;
    expect(libcrypto().BN_nnmod(rest.get(), get(), modulus.get(), scratch_space().get()));
    return rest;
}

BigNumber BigNumber::power(const BigNumber& exponent, const BigNumber& modulus) const {
    BigNumber result;
    const auto scratch = scratch_space();
    // The constant-time routine uses Montgomery multiplication, which works only with an odd
    // modulus.
    if (libcrypto().BN_is_odd(modulus.get()))
        expect(libcrypto().BN_mod_exp_mont_consttime(result.get(), get(), exponent.get(), modulus.get(), scratch.get(),
                                                     nullptr));
    else
        expect(libcrypto().BN_mod_exp(result.get(), get(), exponent.get(), modulus.get(), scratch.get()));
    return result;
}

std::strong_ordering BigNumber::operator<=>(const BigNumber& other) const {
    return libcrypto().BN_cmp(get(), other.get()) <=> 0;
}

bool mod_exp(ByteView base, ByteView exponent, ByteView modulus, ByteSpan output) {
    const BigNumber divisor(modulus);
    // A zero modulus has no bits, so the && stops before power would divide by it.
    return divisor.bit_count() > 0 && BigNumber(base).power(BigNumber(exponent), divisor).store(output);
}
