#pragma once

#include "base/bytes.h"

#include <array>

using Sha256Digest = std::array<uint8_t, 32>;

struct Sha256Ctx {
    static constexpr size_t block_size = 64;

    std::array<uint32_t, 8> state{};
    uint64_t length = 0; ///< Bytes absorbed; the last `length % block_size` of them wait in `block`.
    std::array<uint8_t, block_size> block{};
};

Sha256Ctx crypto_sha256_init();
void crypto_sha256_update(Sha256Ctx& context, ByteView data);

/// The context is used up afterwards.
Sha256Digest crypto_sha256_final(Sha256Ctx& context);

/// The hash of the pieces, one after the other.
Sha256Digest crypto_sha256(std::initializer_list<ByteView> pieces);

inline Sha256Digest crypto_sha256(ByteView data) {
    return crypto_sha256({data});
}
