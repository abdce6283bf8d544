#include "crypto/aes_ige.h"

#include "base/verify.h"

#include <bit>

namespace {

constexpr size_t round_count = 14;
constexpr size_t key_words = 8;

using Block = std::array<uint32_t, 4>;

/// What one direction of the cipher looks up: a table per byte position, and the box of the last round.
struct CipherTables {
    std::array<std::array<uint32_t, 256>, 4> round;
    std::array<uint8_t, 256> box;
};

struct AesTables {
    CipherTables forward;
    CipherTables inverse;
};

/// Multiplies by x in GF(2^8).
uint8_t xtime(uint8_t value) {
    constexpr uint8_t reduction = 0x1B;
    return static_cast<uint8_t>((value << 1) ^ ((value & 0x80) ? reduction : 0));
}

uint8_t field_multiply(uint8_t value, uint8_t factor) {
    uint8_t product = 0;
    for (; factor != 0; factor >>= 1, value = xtime(value)) {
        if (factor & 1)
            product ^= value;
    }
    return product;
}

uint8_t affine_map(uint8_t value) {
    constexpr uint8_t offset = 0x63;
    return value ^ std::rotl(value, 1) ^ std::rotl(value, 2) ^ std::rotl(value, 3) ^ std::rotl(value, 4) ^ offset;
}

void fill_boxes(AesTables& tables) {
    std::array<uint8_t, 255> powers_of_three{};
    uint8_t power = 1;
    for (uint8_t& entry : powers_of_three) {
        entry = power;
        power ^= xtime(power);
    }
    tables.forward.box[0] = affine_map(0);
    for (size_t exponent = 0; exponent < 255; ++exponent)
        tables.forward.box[powers_of_three[exponent]] = affine_map(powers_of_three[(255 - exponent) % 255]);
    for (size_t value = 0; value < 256; ++value)
        tables.inverse.box[tables.forward.box[value]] = static_cast<uint8_t>(value);
}

void fill_round_tables(CipherTables& tables, std::array<uint8_t, 4> column_factors) {
    for (size_t value = 0; value < 256; ++value) {
        uint32_t column = 0;
        for (uint8_t factor : column_factors)
            column = column << 8 | field_multiply(tables.box[value], factor);
        for (size_t position = 0; position < 4; ++position)
            tables.round[position][value] = std::rotr(column, static_cast<int>(8 * position));
    }
}

const AesTables& crypto_aes_tables() {
    static const AesTables built = [] {
        AesTables tables{};
        fill_boxes(tables);
        fill_round_tables(tables.forward, {2, 1, 1, 3});
        fill_round_tables(tables.inverse, {14, 9, 13, 11});
        return tables;
    }();
    return built;
}

/// One column of an inner round, from one byte of each of four columns.
[[gnu::always_inline]] inline uint32_t mix(const CipherTables& tables, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return tables.round[0][a >> 24] ^ tables.round[1][(b >> 16) & 0xFF] ^ tables.round[2][(c >> 8) & 0xFF]
           ^ tables.round[3][d & 0xFF];
}

/// One column of the last round, which does not mix.
[[gnu::always_inline]] inline uint32_t substitute(const CipherTables& tables, uint32_t a, uint32_t b, uint32_t c,
                                                  uint32_t d) {
    return uint32_t{tables.box[a >> 24]} << 24 | uint32_t{tables.box[(b >> 16) & 0xFF]} << 16
           | uint32_t{tables.box[(c >> 8) & 0xFF]} << 8 | uint32_t{tables.box[d & 0xFF]};
}

uint32_t substitute_word(uint32_t word) {
    return substitute(crypto_aes_tables().forward, word, word, word, word);
}

/// The two directions differ only in their tables and in the way the rows shift.
template <CipherDirection direction>
[[gnu::always_inline]] inline Block transform(const CipherTables& tables, const AesKeySchedule& schedule, Block state) {
    constexpr size_t shift = direction == CipherDirection::encrypt ? 1 : 3;
    Block next;
#pragma GCC unroll 4
    for (size_t i = 0; i < 4; ++i)
        state[i] ^= schedule.words[i];
#pragma GCC unroll 14
    for (size_t round = 1; round <= round_count; ++round) {
#pragma GCC unroll 4
        for (size_t i = 0; i < 4; ++i) {
            const uint32_t b = state[(i + shift) % 4];
            const uint32_t c = state[(i + 2) % 4];
            const uint32_t d = state[(i + 3 * shift) % 4];
            next[i] = round < round_count ? mix(tables, state[i], b, c, d) : substitute(tables, state[i], b, c, d);
            next[i] ^= schedule.words[4 * round + i];
        }
        state = next;
    }
    return state;
}

inline Block load_block(ByteView bytes) {
    return {load_be<uint32_t>(bytes), load_be<uint32_t>(bytes, 4), load_be<uint32_t>(bytes, 8),
            load_be<uint32_t>(bytes, 12)};
}

inline Block exclusive_or(const Block& a, const Block& b) {
    return {a[0] ^ b[0], a[1] ^ b[1], a[2] ^ b[2], a[3] ^ b[3]};
}

/// Both directions chain alike: out = cipher(in ^ previous out) ^ previous in.
template <CipherDirection direction>
void chain_blocks(ByteView input, ByteSpan output, const AesKeySchedule& schedule, const IgeIv& iv) {
    constexpr bool encrypting = direction == CipherDirection::encrypt;
    const CipherTables& tables = encrypting ? crypto_aes_tables().forward : crypto_aes_tables().inverse;
    Block previous_out = load_block(ByteView(iv).subspan(encrypting ? 0 : aes_block_size));
    Block previous_in = load_block(ByteView(iv).subspan(encrypting ? aes_block_size : 0));

    for (size_t offset = 0; offset + aes_block_size <= input.size(); offset += aes_block_size) {
        const Block in = load_block(input.subspan(offset));
        previous_out =
            exclusive_or(transform<direction>(tables, schedule, exclusive_or(in, previous_out)), previous_in);
        previous_in = in;
#pragma GCC unroll 4
        for (size_t i = 0; i < 4; ++i)
            store_be(output, offset + 4 * i, previous_out[i]);
    }
}

} // namespace

AesKeySchedule::~AesKeySchedule() {
    wipe({reinterpret_cast<uint8_t*>(words.data()), sizeof words});
}

AesKeySchedule crypto_aes_key_enc(const AesKey& key) {
    AesKeySchedule schedule;
    auto& words = schedule.words;
    for (size_t i = 0; i < key_words; ++i)
        words[i] = load_be<uint32_t>(key, 4 * i);

    uint8_t round_constant = 1;
    for (size_t i = key_words; i < words.size(); ++i) {
        uint32_t word = words[i - 1];
        if (i % key_words == 0) {
            word = substitute_word(std::rotl(word, 8)) ^ uint32_t { round_constant } << 24;
            round_constant = xtime(round_constant);
        } else if (i % key_words == 4) {
            word = substitute_word(word);
        }
        words[i] = words[i - key_words] ^ word;
    }
    return schedule;
}

AesKeySchedule crypto_aes_key_dec(const AesKey& key) {
    const AesKeySchedule forward = crypto_aes_key_enc(key);
    AesKeySchedule schedule;
    for (size_t round = 0; round <= round_count; ++round) {
        for (size_t i = 0; i < 4; ++i) {
            uint32_t word = forward.words[4 * (round_count - round) + i];
            if (round != 0 && round != round_count) {
                // The inverse tables undo the box, so going through it first leaves InvMixColumns alone.
                word = substitute_word(word);
                word = mix(crypto_aes_tables().inverse, word, word, word, word);
            }
            schedule.words[4 * round + i] = word;
        }
    }
    return schedule;
}

void crypto_aes_ige(ByteView input, ByteSpan output, const AesKeySchedule& schedule, const IgeIv& iv,
                    CipherDirection direction) {
    VERIFY(output.size() >= input.size(), "The cipher's output is as long as its input");
    if (direction == CipherDirection::encrypt)
        chain_blocks<CipherDirection::encrypt>(input, output, schedule, iv);
    else
        chain_blocks<CipherDirection::decrypt>(input, output, schedule, iv);
}

void crypto_aes_ige_encrypt(ByteView input, ByteSpan output, const AesKey& key, const IgeIv& iv) {
    crypto_aes_ige(input, output, crypto_aes_key_enc(key), iv, CipherDirection::encrypt);
}

void crypto_aes_ige_decrypt(ByteView input, ByteSpan output, const AesKey& key, const IgeIv& iv) {
    crypto_aes_ige(input, output, crypto_aes_key_dec(key), iv, CipherDirection::decrypt);
}
