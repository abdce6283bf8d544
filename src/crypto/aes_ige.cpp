/*
 * Encrypts and decrypts with AES-256 in IGE mode, where every block is mixed with the input and
 * output blocks before it. A key schedule is built first, for one direction and with the engine
 * chosen at that moment; crypto_aes_ige then follows the engine stored in the schedule, not the
 * current choice. Both engines run the same loop over whole blocks and differ only in how one
 * block is computed and in what the schedule holds: round keys for the instructions, a cipher
 * context for OpenSSL.
 */
#include "crypto/aes_ige.h"

#include "base/verify.h"
#include "platform/system/openssl.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CORVALEN_AES_INSTRUCTIONS 1
#endif

namespace {

// AES-256 runs 14 rounds and needs one key more for the first XOR, hence the arrays of round_count
// + 1. The schedule's buffer of 15 * 16 bytes must match.
constexpr size_t round_count = 14;

// Atomic, because one thread may choose an engine while another builds a schedule.
struct AesState {
    std::atomic<AesEngine> engine = crypto_aes_has_instructions() ? AesEngine::instructions : AesEngine::openssl;
};

// Built on the first call, so the processor is asked then and not during static initialisation,
// whose order across files is not fixed.
AesState& aes_state() {
    static AesState state;
    return state;
}

/// One block through OpenSSL's cipher; IGE's chaining is done around it here.
void openssl_block(const AesKeySchedule& schedule, const uint8_t* in, uint8_t* out) {
    int written = 0;
    // With padding off, every 16 bytes in give 16 bytes out at once. With padding on, decryption
    // would hold a block back and `written` would be 0.
    VERIFY(libcrypto().EVP_CipherUpdate(schedule.context(), out, &written, in, static_cast<int>(aes_block_size)) == 1
               && written == static_cast<int>(aes_block_size),
           "OpenSSL's AES takes every block");
}

// One loop serves both directions: decryption is x_i = D(y_i ^ x_(i-1)) ^ y_(i-1), the same
// formula with the roles of x and y swapped. That is why only the halves of the iv change places.
void openssl_chain(ByteView input, ByteSpan output, const AesKeySchedule& schedule, const IgeIv& iv) {
    const bool encrypting = schedule.direction() == CipherDirection::encrypt;
    std::array<uint8_t, aes_block_size> previous_out, previous_in, block;
    copy_bytes(previous_out, ByteView(iv).subspan(encrypting ? 0 : aes_block_size, aes_block_size));
    copy_bytes(previous_in, ByteView(iv).subspan(encrypting ? aes_block_size : 0, aes_block_size));

    // Bytes after the last whole block are neither read nor written: of 40 bytes, 32 are
    // processed.
    for (size_t offset = 0; offset + aes_block_size <= input.size(); offset += aes_block_size) {
        std::array<uint8_t, aes_block_size> in;
        // Copied before the output is written, since both may be the same memory and the next
        // block still needs this input.
        copy_bytes(in, input.subspan(offset, aes_block_size));
        for (size_t i = 0; i < aes_block_size; ++i)
            block[i] = in[i] ^ previous_out[i];
        openssl_block(schedule, block.data(), block.data());
        for (size_t i = 0; i < aes_block_size; ++i)
            previous_out[i] = block[i] ^ previous_in[i];
        previous_in = in;
        copy_bytes(output.subspan(offset, aes_block_size), previous_out);
    }
    wipe(block);
    wipe(previous_in);
    wipe(previous_out);
}

#ifdef CORVALEN_AES_INSTRUCTIONS

// Lets these functions use the instructions while the rest of the file is built for any processor.
// They may run only after the engine check.
#define AES_TARGET [[gnu::target("aes,sse4.1")]]

// Turns the words a, b, c, d into a, a^b, a^b^c, a^b^c^d. This is the running XOR of the key
// expansion, where each new word takes in the one before it.
AES_TARGET inline __m128i spread(__m128i word) {
    word = _mm_xor_si128(word, _mm_slli_si128(word, 4));
    word = _mm_xor_si128(word, _mm_slli_si128(word, 4));
    return _mm_xor_si128(word, _mm_slli_si128(word, 4));
}

/// The even round keys take the rotated, substituted last word with the round constant; the odd ones the substituted.
template <int round_constant>
AES_TARGET inline __m128i even_key(__m128i two_back, __m128i one_back) {
    // 0xFF copies the highest word of the result, which is the rotated one with the constant, to
    // all four places. The constant is a template parameter because the instruction takes it only
    // as an immediate.
    const __m128i assist = _mm_shuffle_epi32(_mm_aeskeygenassist_si128(one_back, round_constant), 0xFF);
    return _mm_xor_si128(spread(two_back), assist);
}

AES_TARGET inline __m128i odd_key(__m128i two_back, __m128i one_back) {
    // 0xAA picks the third word instead: the last word substituted, but neither rotated nor mixed
    // with a constant.
    const __m128i assist = _mm_shuffle_epi32(_mm_aeskeygenassist_si128(one_back, 0), 0xAA);
    return _mm_xor_si128(spread(two_back), assist);
}

// `out` must be aligned to 16 bytes and hold 15 round keys; the schedule's buffer is declared so.
AES_TARGET void expand_with_instructions(const AesKey& key, CipherDirection direction, uint8_t* out) {
    __m128i keys[round_count + 1];
    keys[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key.data()));
    keys[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key.data() + aes_block_size));
    // Each key is made from the two before it, so the order is fixed, and the constant doubles
    // with every even key.
    keys[2] = even_key<0x01>(keys[0], keys[1]);
    keys[3] = odd_key(keys[1], keys[2]);
    keys[4] = even_key<0x02>(keys[2], keys[3]);
    keys[5] = odd_key(keys[3], keys[4]);
    keys[6] = even_key<0x04>(keys[4], keys[5]);
    keys[7] = odd_key(keys[5], keys[6]);
    keys[8] = even_key<0x08>(keys[6], keys[7]);
    keys[9] = odd_key(keys[7], keys[8]);
    keys[10] = even_key<0x10>(keys[8], keys[9]);
    keys[11] = odd_key(keys[9], keys[10]);
    keys[12] = even_key<0x20>(keys[10], keys[11]);
    keys[13] = odd_key(keys[11], keys[12]);
    keys[14] = even_key<0x40>(keys[12], keys[13]);

    for (size_t round = 0; round <= round_count; ++round) {
        __m128i round_key = keys[round];
        if (direction == CipherDirection::decrypt) {
            // The equivalent inverse cipher: keys in reverse, the inner ones through InvMixColumns.
            round_key = keys[round_count - round];
            // When decrypting, round 0 takes keys[14] and round 14 takes keys[0] unchanged, while
            // round 1 takes keys[13] transformed. The outer two are left alone because no
            // InvMixColumns step stands between them and the data.
            if (round != 0 && round != round_count)
                round_key = _mm_aesimc_si128(round_key);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(out + aes_block_size * round), round_key);
    }
    for (__m128i& round_key : keys)
        round_key = _mm_setzero_si128();
}

// The direction is a template parameter, so the choice between the two kinds of round is settled
// at compile time and not in the loop.
template <CipherDirection direction>
AES_TARGET void chain_with_instructions(ByteView input, ByteSpan output, const uint8_t* round_keys, const IgeIv& iv) {
    constexpr bool encrypting = direction == CipherDirection::encrypt;
    __m128i keys[round_count + 1];
    for (size_t round = 0; round <= round_count; ++round)
        keys[round] = _mm_load_si128(reinterpret_cast<const __m128i*>(round_keys + aes_block_size * round));
    __m128i previous_out = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv.data() + (encrypting ? 0 : 16)));
    __m128i previous_in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv.data() + (encrypting ? 16 : 0)));

    for (size_t offset = 0; offset + aes_block_size <= input.size(); offset += aes_block_size) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input.data() + offset));
        // The chaining XOR and the cipher's first key go in together. Rounds 1 to 13 follow, then
        // the last, which has its own instruction because it leaves out the column mixing.
        __m128i state = _mm_xor_si128(_mm_xor_si128(in, previous_out), keys[0]);
#pragma GCC unroll 13
        for (size_t round = 1; round < round_count; ++round)
            state = encrypting ? _mm_aesenc_si128(state, keys[round]) : _mm_aesdec_si128(state, keys[round]);
        state = encrypting ? _mm_aesenclast_si128(state, keys[round_count])
                           : _mm_aesdeclast_si128(state, keys[round_count]);
        previous_out = _mm_xor_si128(state, previous_in);
        previous_in = in;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(output.data() + offset), previous_out);
    }
    for (__m128i& round_key : keys)
        round_key = _mm_setzero_si128();
}

#endif

} // namespace

bool crypto_aes_has_instructions() {
#ifdef CORVALEN_AES_INSTRUCTIONS
    // Both are asked for, because AES_TARGET allows the compiler to use either.
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
#else
    return false;
#endif
}

AesEngine crypto_aes_engine() {
    return aes_state().engine;
}

// Touches only schedules built afterwards; an existing one keeps its engine and the form of its
// keys.
void crypto_aes_choose_engine(AesEngine engine) {
    VERIFY(engine == AesEngine::openssl || crypto_aes_has_instructions(),
           "Only a processor that has AES instructions can use them");
    aes_state().engine = engine;
}

AesKeySchedule::AesKeySchedule(const AesKey& key, CipherDirection direction)
    : m_direction(direction), m_engine(crypto_aes_engine()) {
#ifdef CORVALEN_AES_INSTRUCTIONS
    if (m_engine == AesEngine::instructions) {
        expand_with_instructions(key, direction, m_round_keys.data());
        return;
    }
#endif
    // ECB gives the bare block cipher and takes no iv, hence the null; the chaining is added in
    // openssl_chain.
    m_context = libcrypto().EVP_CIPHER_CTX_new();
    const int encrypting = direction == CipherDirection::encrypt ? 1 : 0;
    VERIFY(m_context
               && libcrypto().EVP_CipherInit_ex(m_context, libcrypto().EVP_aes_256_ecb(), nullptr, key.data(), nullptr,
                                                encrypting)
                      == 1
               && libcrypto().EVP_CIPHER_CTX_set_padding(m_context, 0) == 1,
           "OpenSSL has AES-256");
}

AesKeySchedule::~AesKeySchedule() {
    wipe(m_round_keys);
    if (m_context) // only the library's engine has one, and asking for the library would load it
        libcrypto().EVP_CIPHER_CTX_free(m_context);
}

// The schedule cannot be copied; it is constructed directly in the caller's object.
AesKeySchedule crypto_aes_key_enc(const AesKey& key) {
    return AesKeySchedule(key, CipherDirection::encrypt);
}

AesKeySchedule crypto_aes_key_dec(const AesKey& key) {
    return AesKeySchedule(key, CipherDirection::decrypt);
}

void crypto_aes_ige(ByteView input, ByteSpan output, const AesKeySchedule& schedule, const IgeIv& iv,
                    CipherDirection direction) {
    VERIFY(output.size() >= input.size(), "The cipher's output is as long as its input");
    // The two directions hold different round keys, so a schedule for the other one would give
    // wrong output without any error.
    VERIFY(schedule.direction() == direction, "A key schedule serves only its own direction");
#ifdef CORVALEN_AES_INSTRUCTIONS
    if (schedule.engine() == AesEngine::instructions) {
        if (direction == CipherDirection::encrypt)
            chain_with_instructions<CipherDirection::encrypt>(input, output, schedule.round_keys(), iv);
        else
            chain_with_instructions<CipherDirection::decrypt>(input, output, schedule.round_keys(), iv);
        return;
    }
#endif
    openssl_chain(input, output, schedule, iv);
}

// Expands the key anew on each call, and the temporary schedule is wiped when the call ends. For
// many messages under one key, build the schedule once and use crypto_aes_ige.
void crypto_aes_ige_encrypt(ByteView input, ByteSpan output, const AesKey& key, const IgeIv& iv) {
    crypto_aes_ige(input, output, crypto_aes_key_enc(key), iv, CipherDirection::encrypt);
}

void crypto_aes_ige_decrypt(ByteView input, ByteSpan output, const AesKey& key, const IgeIv& iv) {
    crypto_aes_ige(input, output, crypto_aes_key_dec(key), iv, CipherDirection::decrypt);
}
