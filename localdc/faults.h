#pragma once

#include <cstddef>
#include <cstdint>

namespace localdc {

/// What goes wrong in key exchanges.
enum class HandshakeFault {
    none,
    wrong_nonce,         ///< resPQ echoes another nonce
    unknown_fingerprint, ///< resPQ offers only a key that the client does not have
    params_fail,         ///< server_DH_params_fail
    wrong_answer_hash,   ///< the SHA-1 in front of server_DH_inner_data is wrong
    generator_too_large, ///< g = 8
    unfit_generator,     ///< g in 2..7, but no quadratic residue modulo the prime
    short_prime,         ///< 255 bytes
    composite_prime,     ///< 2,048 bits, but not prime
    unsafe_prime,        ///< a 2,048-bit prime p whose (p - 1) / 2 is not prime
    g_a_one,             ///< g_a = 1
    g_a_small,           ///< 1 < g_a < 2^1984
    g_a_large,           ///< g_a = p - 2
    gen_retry,           ///< dh_gen_retry
    gen_fail,            ///< dh_gen_fail
    wrong_gen_hash,      ///< dh_gen_ok with the hash of another answer
};

/// Lasting switches. They apply to all connections and take effect at once.
struct Faults {
    HandshakeFault handshake = HandshakeFault::none;
    bool refuse_connections = false; ///< new connections are closed at once
    bool stall = false;              ///< nothing is read or sent, but connections stay open
    size_t fragment_size = 0;        ///< when not 0, output leaves in pieces of this size, a millisecond apart
    int32_t clock_skew = 0;          ///< seconds that the service's clock is ahead
    size_t gzip_threshold = 1024;    ///< results and pushes of at least this size are packed
    bool acknowledge = false;        ///< every answer comes in a container with a `msgs_ack`
    bool withhold_updates = false;   ///< pushes pile up, and leave in one burst when this is cleared
    bool lose_updates = false;       ///< pushes vanish, so that the client meets a gap
    bool keep_keys = false;          ///< `destroy_auth_key` is answered with `destroy_auth_key_fail`
};

/// What happens to one call, in place of a normal answer.
enum class Mishap {
    ignore,      ///< neither performed nor answered
    drop_before, ///< the connection closes and the call is not performed
    drop_after,  ///< the call is performed and the connection closes without the answer
    hold_answer, ///< the call is performed and its answer waits for `release_answers`
};

} // namespace localdc
