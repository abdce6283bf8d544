// SHA-1, for what MTProto still names it: key ids and the key exchange.

#include "crypto/library.h"

#include "base/secret.h"

#include <algorithm>
#include <bit>

namespace {

constexpr size_t block_size = 64;

/// Compresses one block. The letters are those of FIPS 180-4.
void compress(std::array<uint32_t, 5>& state, ByteView block) {
    std::array<uint32_t, 80> w;
    for (size_t t = 0; t < 16; ++t)
        w[t] = load_be<uint32_t>(block, 4 * t);
    for (size_t t = 16; t < 80; ++t)
        w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    auto [a, b, c, d, e] = state;
    for (size_t t = 0; t < 80; ++t) {
        uint32_t f;
        uint32_t k;
        if (t < 20) {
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
    wipe({reinterpret_cast<uint8_t*>(w.data()), sizeof(w)});
}

} // namespace

Sha1Digest crypto_sha1(std::initializer_list<ByteView> pieces) {
    std::array<uint32_t, 5> state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    SecretArray<block_size> block;
    uint64_t length = 0;
    const auto absorb = [&](ByteView data) {
        while (!data.empty()) {
            const size_t waiting = length % block_size;
            const size_t taken = std::min(block_size - waiting, data.size());
            if (taken == block_size) {
                compress(state, data);
            } else {
                std::copy_n(data.data(), taken, block.data() + waiting);
                if (waiting + taken == block_size)
                    compress(state, block);
            }
            length += taken;
            data = data.subspan(taken);
        }
    };
    for (const ByteView piece : pieces)
        absorb(piece);

    static constexpr std::array<uint8_t, block_size> padding{0x80};
    std::array<uint8_t, 8> bit_length;
    store_be(bit_length, 0, length * 8);
    absorb(ByteView(padding).first(block_size - (length + bit_length.size()) % block_size));
    absorb(bit_length);

    Sha1Digest digest;
    for (size_t i = 0; i < state.size(); ++i)
        store_be(digest, 4 * i, state[i]);
    return digest;
}
