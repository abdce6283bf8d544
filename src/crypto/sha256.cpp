/*
 * Computes SHA-256, either in steps over a context or in one call over a list of pieces. The
 * context carries the chaining state, the count of bytes absorbed and the bytes that do not yet
 * fill a block; update and final both run full blocks through the same compression function. A
 * context has to come from init, as a default one has an all-zero state, and it serves for one
 * digest only.
 */
#include "crypto/sha256.h"

#include "base/secret.h"
#include "crypto/block_hash.h"

#include <bit>

namespace {

constexpr size_t block_size = Sha256Ctx::block_size;

constexpr std::array<uint32_t, 8> initial_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr std::array<uint32_t, 64> round_constants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

/// Compresses one block. The letters are those of FIPS 180-4.
void crypto_sha256_block(std::array<uint32_t, 8>& state, ByteView block) {
    std::array<uint32_t, 64> w;
    for (size_t t = 0; t < 16; ++t)
        w[t] = load_be<uint32_t>(block, 4 * t);
    // Each further word draws on four earlier ones: w[16] comes from w[0], w[1], w[9] and w[14].
    // The last term of each sigma is a shift, not a rotation.
    for (size_t t = 16; t < 64; ++t) {
        const uint32_t sigma0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t sigma1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + sigma0 + w[t - 7] + sigma1;
    }

    std::array<uint32_t, 8> working = state;
#pragma GCC unroll 8
    for (size_t t = 0; t < 64; ++t) {
        // Copies the eight words, so that the assignment below can overwrite them all from their
        // old values.
        const auto [a, b, c, d, e, f, g, h] = working;
        const uint32_t sum0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
        const uint32_t sum1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
        const uint32_t choice = (e & f) ^ (~e & g);
        const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t1 = h + sum1 + choice + round_constants[t] + w[t];
        // Every word moves down one place; only the new a and e are computed, the latter as d +
        // t1.
        working = {t1 + sum0 + majority, a, b, c, d + t1, e, f, g};
    }
    // Adding the old state back in chains this block to those before it.
    for (size_t i = 0; i < state.size(); ++i)
        state[i] += working[i];
}

// No feed outlives a call: each is built on the context's length and waiting bytes, so input may
// arrive in portions of any size.
BlockFeed<block_size> feed_of(Sha256Ctx& context) {
    return {context.length, context.block};
}

} // namespace

Sha256Ctx crypto_sha256_init() {
    return {.state = initial_state};
}

void crypto_sha256_update(Sha256Ctx& context, ByteView data) {
    feed_of(context).absorb(data, [&context](ByteView block) { crypto_sha256_block(context.state, block); });
}

Sha256Digest crypto_sha256_final(Sha256Ctx& context) {
    feed_of(context).finish<8>([&context](ByteView block) { crypto_sha256_block(context.state, block); });

    Sha256Digest digest;
    store_state_be(digest, context.state);
    // The block may still hold the tail of the input. The state and length are not reset, so
    // another hash needs a new context.
    wipe(context.block);
    return digest;
}

Sha256Digest crypto_sha256(std::initializer_list<ByteView> pieces) {
    Sha256Ctx context = crypto_sha256_init();
    // The borders between pieces leave no trace: "ab" and "c" hash to the same digest as "a" and
    // "bc".
    for (const ByteView piece : pieces)
        crypto_sha256_update(context, piece);
    return crypto_sha256_final(context);
}
