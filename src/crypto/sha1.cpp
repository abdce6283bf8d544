// SHA-1, for what MTProto still names it: key ids and the key exchange.

#include "crypto/library.h"

#include "base/secret.h"
#include "crypto/block_hash.h"

#include <bit>

namespace {

constexpr size_t block_size = 64;

/// Compresses one block. The letters are those of FIPS 180-4.
void compress(std::array<uint32_t, 5>& state, ByteView block) {
    std::array<uint32_t, 80> w;
    for (size_t t = 0; t < 16; ++t)
        w[t] = load_be<uint32_t>(block, 4 * t);
    // Stretches the block's 16 words to 80: w[16], for one, comes from w[13], w[8], w[2] and w[0].
    for (size_t t = 16; t < 80; ++t)
        w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    // These are copies: the state must keep its old values for the additions at the end.
    auto [a, b, c, d, e] = state;
    for (size_t t = 0; t < 80; ++t) {
        uint32_t f;
        uint32_t k;
        if (t < 20) {
            // Where a bit of b is set the result takes c's bit, elsewhere d's.
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        // Computed before the letters shift down, since it needs the old a and e. The sums are
        // meant to wrap at 32 bits.
        const uint32_t next = std::rotl(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    // The first 16 words are the input itself, which may be secret.
    wipe({reinterpret_cast<uint8_t*>(w.data()), sizeof(w)});
}

} // namespace

Sha1Digest crypto_sha1(std::initializer_list<ByteView> pieces) {
    std::array<uint32_t, 5> state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    hash_pieces<block_size, 8>(pieces, [&state](ByteView block) { compress(state, block); });

    Sha1Digest digest;
    store_state_be(digest, state);
    return digest;
}
