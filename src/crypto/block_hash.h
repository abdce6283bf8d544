#pragma once

// The frame that SHA-1, SHA-256 and SHA-512 share: bytes go through a compression function one whole block at a
// time, and the message is closed by a 0x80 byte, zeros and its length in bits. Each hash brings only its state and
// its compression function; both are templates so that the function is inlined into the loop.

#include "base/bytes.h"
#include "base/secret.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

template <size_t BlockSize>
struct BlockFeed {
    static constexpr size_t block_size = BlockSize;

    /// Bytes absorbed; the last `length % block_size` of them wait in `block`.
    uint64_t& length;
    std::span<uint8_t, BlockSize> block;

    /// Whole blocks of `data` go straight to `compress`; a part block waits in `block` for the next bytes.
    template <typename Compress>
    void absorb(ByteView data, Compress&& compress) {
        while (!data.empty()) {
            const size_t waiting = length % block_size;
            const size_t taken = std::min(block_size - waiting, data.size());
            if (taken == block_size) {
                compress(data);
            } else {
                std::copy_n(data.data(), taken, block.data() + waiting);
                if (waiting + taken == block_size)
                    compress(ByteView(block));
            }
            length += taken;
            data = data.subspan(taken);
        }
    }

    /// Closes the message: `LengthSize` bytes hold the length in bits, of which only the last eight can be set
    /// (fewer than 2^61 bytes are ever hashed).
    template <size_t LengthSize, typename Compress>
    void finish(Compress&& compress) {
        static_assert(LengthSize >= 8 && LengthSize < BlockSize);
        static constexpr std::array<uint8_t, BlockSize> padding{0x80};
        std::array<uint8_t, LengthSize> bit_length{};
        store_be(bit_length, LengthSize - 8, length * 8);
        absorb(ByteView(padding).first(block_size - (length + LengthSize) % block_size), compress);
        absorb(bit_length, compress);
    }
};

/// Hashes the pieces, one after the other, into the state that `compress` holds.
template <size_t BlockSize, size_t LengthSize, typename Compress>
void hash_pieces(std::initializer_list<ByteView> pieces, Compress&& compress) {
    SecretArray<BlockSize> block;
    uint64_t length = 0;
    BlockFeed<BlockSize> feed{length, block};
    for (const ByteView piece : pieces)
        feed.absorb(piece, compress);
    feed.template finish<LengthSize>(compress);
}

/// The state words one after the other, big-endian.
template <typename Word, size_t Words, size_t Size>
void store_state_be(std::array<uint8_t, Size>& digest, const std::array<Word, Words>& state) {
    static_assert(Size == Words * sizeof(Word));
    for (size_t i = 0; i < Words; ++i)
        store_be(digest, sizeof(Word) * i, state[i]);
}
