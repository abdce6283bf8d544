#pragma once

// The Diffie-Hellman exchange that creates a permanent authorisation key.

#include "crypto/rsa.h"
#include "mtproto/session.h"

struct MtpConnection;

/// The step at which an exchange ended. The worker logs the number.
enum class HandshakeResult {
    ok = 0,
    no_random_nonce = 4,
    pq_send_failed = 7,
    pq_receive_failed = 8,
    pq_transport_error = 9,
    pq_bad_envelope = 10,
    pq_malformed = 11,
    pq_nonce_mismatch = 12,
    unknown_server_key = 13,
    pq_not_factored = 14,
    no_random_new_nonce = 15,
    rsa_failed = 17,
    params_send_failed = 19,
    params_receive_failed = 20,
    params_transport_error = 21,
    params_bad_envelope = 22,
    params_malformed = 23,
    params_nonce_mismatch = 24,
    params_refused = 25,
    inner_data_malformed = 26,
    inner_data_nonce_mismatch = 27,
    bad_generator = 28,
    bad_prime = 29, ///< Of the wrong length, not a safe prime, or not fit for the generator.
    no_random_secret = 30,
    bad_g_b = 31,
    bad_g_a = 32,
    no_random_padding = 33,
    gen_send_failed = 34,
    gen_receive_failed = 35,
    gen_transport_error = 36,
    gen_bad_envelope = 37,
    gen_malformed = 38,
    gen_nonce_mismatch = 39,
    key_disagreement = 40,
    gen_refused = 41,
};

struct NewAuthorisation : Authorisation {
    int32_t server_time = 0;
};

/// Runs on a connection that has just been made. `created` is written only on success.
[[nodiscard]] HandshakeResult tg_handshake(MtpConnection& connection, const RsaKey& server_key, int32_t dc,
                                           NewAuthorisation& created);

/// The number by which the service names one of its keys.
uint64_t crypto_rsa_fingerprint(const RsaKey& key);
