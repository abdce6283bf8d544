/*
 * Computes the client's side of SRP: the slow password hash x, the proof that answers a server
 * value B, and the verifier for a new password. x is made first and goes into either of the other
 * two, which both refuse a group that fails the safety test. The proof is built from a fresh
 * random exponent for each call, so the same password and B give a different A and M1 each time.
 */
#include "crypto/srp.h"

#include "crypto/dh_group.h"
#include "crypto/library.h"
#include "crypto/sha256.h"

namespace {

constexpr uint32_t password_hash_iterations = 100'000;
constexpr int secret_draws = 6;

SecretArray<32> salted_hash(ByteView data, ByteView salt) {
    Sha256Digest digest = crypto_sha256({salt, data, salt});
    SecretArray<32> secret;
    copy_bytes(secret, digest);
    // The digest is an ordinary array, so this copy of the secret has to be cleared by hand.
    wipe(digest);
    return secret;
}

/// Draws the secret exponent `a` until its public value `A` is a safe one.
SrpResult draw_secret(const BigNumber& g, const BigNumber& p, BigNumber& a, BigNumber& A) {
    // A draw whose A fails the test is thrown away and replaced; after six such draws the caller
    // gets an error in place of a weak A.
    for (int draw = 0; draw < secret_draws; ++draw) {
        SecretArray<256> bytes;
        if (!cv_random(bytes))
            return SrpResult::random_failed;
        a = BigNumber(bytes);
        A = g.power(a, p);
        if (dh_public_value_is_safe(A, p))
            return SrpResult::ok;
    }
    return SrpResult::no_usable_secret;
}

Sha256Digest group_hash(ByteView p, const BigNumber& g) {
    Sha256Digest hash = crypto_sha256(p);
    // The generator is hashed at the full padded width, not as its few significant bytes.
    const Sha256Digest generator_hash = crypto_sha256(g.padded());
    for (size_t i = 0; i < hash.size(); ++i)
        hash[i] ^= generator_hash[i];
    return hash;
}

} // namespace

SrpResult crypto_srp_password_hash(std::string_view password, const SrpParameters& parameters, SrpPasswordHash& x) {
    // The inner hash takes salt1 and the outer one salt2; swapping them would give another x,
    // which no longer fits a stored verifier.
    const auto first_hash = salted_hash(salted_hash(bytes_of(password), parameters.salt1), parameters.salt2);
    const auto stretched = crypto_pbkdf2_sha512(first_hash, parameters.salt1, password_hash_iterations);
    if (!stretched)
        return SrpResult::hash_failed;
    x = salted_hash(*stretched, parameters.salt2);
    return SrpResult::ok;
}

SrpResult crypto_srp_check(const SrpPasswordHash& x, const SrpParameters& parameters, ByteView B, SrpCheck& check) {
    if (B.empty() || B.size() > dh_prime_size || !dh_group_is_safe(parameters.p, parameters.g))
        return SrpResult::bad_arguments;
    const BigNumber p(parameters.p);
    const BigNumber g(parameters.g);
    const BigNumber server_value(B);
    // Zero is refused, and so is a value not reduced below p.
    if (server_value.bit_count() == 0 || server_value >= p)
        return SrpResult::server_value_refused;

    BigNumber a;
    BigNumber A;
    if (const SrpResult drawn = draw_secret(g, p, a, A); drawn != SrpResult::ok)
        return drawn;
    const BigNumber u(crypto_sha256({A.padded(), server_value.padded()}));
    if (u.bit_count() == 0)
        return SrpResult::scrambler_is_zero;

    const BigNumber k(crypto_sha256({parameters.p, g.padded()}));
    const BigNumber password(x);
    // B carries k times the verifier on top of the server's own public value; taking it off leaves
    // g^b mod p, if x is right.
    const BigNumber g_b = (server_value - k * g.power(password, p)).modulo(p);
    if (!dh_public_value_is_safe(g_b, p))
        return SrpResult::server_value_refused;
    // The server reaches the same number from A, the verifier and its own secret, so K agrees only
    // when the password does.
    const Sha256Digest K = crypto_sha256(g_b.power(a + u * password, p).padded());

    // Nothing is written to the check before this point, so a refusal leaves it as it was. The
    // srp_id is not touched here.
    check.A = A.padded();
    check.M1 = crypto_sha256({group_hash(parameters.p, g), crypto_sha256(parameters.salt1),
                              crypto_sha256(parameters.salt2), check.A, server_value.padded(), K});
    return SrpResult::ok;
}

SrpResult crypto_srp_verifier(const SrpPasswordHash& x, const SrpParameters& parameters, Number2048& v) {
    if (!dh_group_is_safe(parameters.p, parameters.g))
        return SrpResult::bad_arguments;
    // This is g^x mod p, the same power that crypto_srp_check takes off B.
    v = BigNumber(parameters.g).power(BigNumber(x), BigNumber(parameters.p)).padded();
    return SrpResult::ok;
}
