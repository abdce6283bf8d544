// scrypt, which wraps the master key: HMAC-SHA-256 in PBKDF2 around the memory-hard mix of Salsa20/8.

#include "crypto/library.h"

#include "crypto/sha256.h"

#include <algorithm>
#include <bit>
#include <new>

namespace {

constexpr size_t hmac_block_size = Sha256Ctx::block_size;

/// PBKDF2-HMAC-SHA-256 with a single iteration, which is all that scrypt asks of it.
void pbkdf2_sha256_once(ByteView password, ByteView salt, ByteSpan output) {
    // HMAC works with a key of exactly one block. A password of 65 bytes is replaced by its
    // 32-byte hash, one of 64 is taken as it is, and after a shorter one the rest must be zeros.
    SecretArray<hmac_block_size> key;
    if (password.size() > key.size())
        copy_bytes(key, crypto_sha256(password));
    else
        copy_bytes(key, password);
    SecretArray<hmac_block_size> inner_pad;
    SecretArray<hmac_block_size> outer_pad;
    for (size_t i = 0; i < key.size(); ++i) {
        inner_pad[i] = key[i] ^ 0x36;
        outer_pad[i] = key[i] ^ 0x5c;
    }
    // Each turn yields 32 bytes, and the counter, which starts at 1, makes them differ. The
    // 64-byte key takes two turns; a last, shorter piece would be cut from its block.
    for (uint32_t index = 1; !output.empty(); ++index) {
        std::array<uint8_t, 4> counter;
        store_be(counter, 0, index);
        SecretArray<32> inner;
        copy_bytes(inner, crypto_sha256({inner_pad, salt, counter}));
        SecretArray<32> block;
        copy_bytes(block, crypto_sha256({outer_pad, inner}));
        const size_t taken = std::min(output.size(), block.size());
        copy_bytes(output.first(taken), ByteView(block).first(taken));
        output = output.subspan(taken);
    }
}

using Block = std::array<uint32_t, 16>;

/// Salsa20/8 on one block, added to its input.
void salsa20_8(Block& block) {
    Block x = block;
    const auto quarter = [&x](size_t a, size_t b, size_t c, size_t d) {
        x[b] ^= std::rotl(x[a] + x[d], 7);
        x[c] ^= std::rotl(x[b] + x[a], 9);
        x[d] ^= std::rotl(x[c] + x[b], 13);
        x[a] ^= std::rotl(x[d] + x[c], 18);
    };
    // One turn is two rounds, first over the columns and then over the rows of the 4 by 4 words,
    // so four turns make the eight.
    for (int round = 0; round < 8; round += 2) {
        quarter(0, 4, 8, 12);
        quarter(5, 9, 13, 1);
        quarter(10, 14, 2, 6);
        quarter(15, 3, 7, 11);
        quarter(0, 1, 2, 3);
        quarter(5, 6, 7, 4);
        quarter(10, 11, 8, 9);
        quarter(15, 12, 13, 14);
    }
    // Without adding the input back, the rounds could be run in reverse.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] += x[i];
}

/// BlockMix of the `2 r` blocks in `input` into `output`: the even results first, then the odd ones.
void block_mix(const Block* input, Block* output, uint32_t r) {
    // The chain starts from the last block, so even the first result depends on it.
    Block x = input[2 * r - 1];
    for (uint32_t i = 0; i < 2 * r; ++i) {
        for (size_t word = 0; word < x.size(); ++word)
            x[word] ^= input[i][word];
        salsa20_8(x);
        // With r = 8, results 0, 1, 2 and 15 go to places 0, 8, 1 and 15. Place 8 is written
        // before input 8 is read, so input and output must not overlap.
        output[(i % 2) * r + i / 2] = x;
    }
}

/// ROMix of one pass: `blocks` holds its `2 r` blocks, `table` room for `cost` times as many, `scratch` for as many.
void ro_mix(Block* blocks, Block* table, Block* scratch, uint64_t cost, uint32_t r) {
    const size_t row = 2 * size_t{r};
    for (uint64_t i = 0; i < cost; ++i) {
        // The row is saved before it is mixed; the saved copy then serves as the input that must
        // stay apart from the output.
        std::copy_n(blocks, row, table + i * row);
        block_mix(table + i * row, blocks, r);
    }
    for (uint64_t i = 0; i < cost; ++i) {
        const Block& last = blocks[row - 1];
        // As `cost` is a power of two, the mask is a remainder: with 1,024 it keeps the low ten
        // bits, a row from 0 to 1,023. The row depends on the data mixed so far, which is why the
        // whole table has to be at hand.
        const uint64_t j = ((uint64_t{last[1]} << 32) | last[0]) & (cost - 1);
        for (size_t k = 0; k < row; ++k)
            for (size_t word = 0; word < Block().size(); ++word)
                scratch[k][word] = blocks[k][word] ^ table[j * row + k][word];
        block_mix(scratch, blocks, r);
    }
}

void wipe_blocks(Block* blocks, size_t count) {
    wipe({reinterpret_cast<uint8_t*>(blocks), count * sizeof(Block)});
}

} // namespace

std::optional<SecretArray<64>> crypto_scrypt(ByteView password, ByteView salt, const ScryptCost& cost) {
    // In 64 bits the product of the two cannot wrap. The order of the checks below matters too: r
    // is known not to be zero before the division, and r < 4 keeps the shift under 64 bits.
    const uint64_t r = cost.block_size;
    const uint64_t p = cost.parallelism;
    // The limits of the definition, and what this machine can address.
    if (cost.cost < 2 || !std::has_single_bit(cost.cost) || r == 0 || p == 0 || r * p >= (uint64_t{1} << 30)
        || (r < 4 && cost.cost >= (uint64_t{1} << (16 * r))) || cost.cost > (uint64_t{1} << 40) / (128 * r))
        return std::nullopt;
    const size_t row = 2 * r;
    const std::unique_ptr<Block[]> passes(new (std::nothrow) Block[row * p]);
    // The row beyond `cost` is the scratch space. With r = 8 a row is 1,024 bytes, so a cost of
    // 65,536 takes 64 MiB and one row more.
    const std::unique_ptr<Block[]> table(new (std::nothrow) Block[row * (cost.cost + 1)]);
    if (!passes || !table)
        return std::nullopt;

    SecretBytes bytes(row * p * sizeof(Block));
    pbkdf2_sha256_once(password, salt, bytes);
    // Salsa20 reads its words as little-endian, whatever the machine: word 2 of block 1 comes from
    // byte 72.
    for (size_t i = 0; i < row * p; ++i)
        for (size_t word = 0; word < Block().size(); ++word)
            passes[i][word] = load_le<uint32_t>(bytes, (i * Block().size() + word) * 4);
    Block* scratch = table.get() + row * cost.cost;
    // The passes share one table, since each fills it anew before reading it. More parallelism
    // therefore costs time, but only one more row of `passes` each.
    for (uint64_t pass = 0; pass < p; ++pass)
        ro_mix(passes.get() + pass * row, table.get(), scratch, cost.cost, cost.block_size);
    for (size_t i = 0; i < row * p; ++i)
        for (size_t word = 0; word < Block().size(); ++word)
            store_le(bytes, (i * Block().size() + word) * 4, passes[i][word]);

    SecretArray<64> key;
    // The mixed blocks now serve as the salt, so the key depends on every pass.
    pbkdf2_sha256_once(password, bytes, key);
    // Both arrays hold values derived from the password and are plain memory, so they are wiped
    // before they are freed; the count for the table includes the scratch row.
    wipe_blocks(passes.get(), row * p);
    wipe_blocks(table.get(), row * (cost.cost + 1));
    return key;
}
