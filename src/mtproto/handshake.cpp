/*
 * Agrees on a new authorisation key with the service in three round trips of plain envelopes. The
 * first fetches a number to factorise, the second sends the factors under the server's RSA key and
 * gets the Diffie-Hellman parameters back, and the third delivers our public value and has the
 * shared key confirmed. KeyExchange runs these as a fixed list of steps that hand data on through
 * its fields, above all m_answer, so the order of the list matters. The first step that does not
 * return ok ends the exchange.
 */
#include "mtproto/handshake.h"

#include "crypto/dh_group.h"
#include "mtproto/app_settings.h"
#include "mtproto/connection.h"
#include "mtproto/factorise.h"
#include "mtproto/trace.h"
#include "tl/writer.h"

#include <algorithm>

namespace {

using enum HandshakeResult;
using Nonce = std::array<uint8_t, 16>;

constexpr size_t pq_size_max = 16;
constexpr size_t fingerprints_max = 8;
constexpr size_t encrypted_answer_size_max = 1024;

/// One of the three round trips, and the results that stand for its ways of failing.
struct Round {
    std::string_view request_name;
    std::string_view answer_name;
    HandshakeResult send_failed;
    HandshakeResult receive_failed;
    HandshakeResult transport_error;
    HandshakeResult bad_envelope;
};

constexpr Round pq_round{"req_pq_multi",    "resp_pq",          pq_send_failed,
                         pq_receive_failed, pq_transport_error, pq_bad_envelope};
constexpr Round params_round{"req_DH_params",       "server_DH_params",     params_send_failed,
                             params_receive_failed, params_transport_error, params_bad_envelope};
constexpr Round gen_round{"set_client_DH_params", "dh_gen",        gen_send_failed, gen_receive_failed,
                          gen_transport_error,    gen_bad_envelope};

template <typename... Arguments>
HandshakeResult fail(HandshakeResult result, std::string_view trace, const Arguments&... arguments) {
    mtp_log(trace, arguments...);
    return result;
}

/// Keys are named by the last eight bytes of their SHA-1.
uint64_t key_name(ByteView key) {
    // A digest has 20 bytes, so this loads bytes 12 to 19, lowest first. RSA keys and the finished
    // authorisation key are both named this way.
    return load_le<uint64_t>(crypto_sha1({key}), sizeof(Sha1Digest) - sizeof(uint64_t));
}

Bytes magnitude_of(uint64_t number) {
    Bytes bytes;
    append_be(bytes, number);
    return BigNumber(bytes).magnitude();
}

// A pq of up to 16 bytes gets past mtp_read_resp_pq, but one whose value does not fit into eight
// ends here with nothing, which the caller reports as pq_not_factored.
std::optional<Factors> factors_of(ByteView pq) {
    std::array<uint8_t, sizeof(uint64_t)> number;
    return BigNumber(pq).store(number) ? mtp_factor_pq(load_be<uint64_t>(number)) : std::nullopt;
}

// Puts a zero key id, the message id and the body's length before the body, 20 bytes in all. A
// req_pq_multi body of 4 + 16 bytes thus becomes a packet of 40.
Bytes mtp_plain_envelope(uint64_t msg_id, ByteView body) {
    TlWriter envelope;
    return to_bytes(envelope.u64(0).u64(msg_id).u32(static_cast<uint32_t>(body.size())).raw(body).data());
}

std::optional<ByteView> mtp_check_plain(ByteView packet) {
    TlReader reader(packet);
    if (const uint64_t auth_key_id = reader.u64(); auth_key_id != 0) {
        mtp_log("unexpected auth_key_id=%016lx\n", auth_key_id);
        return std::nullopt;
    }
    reader.u64(); // The message id.
    // A length that runs past the packet makes the reader fail. The returned view points into the
    // packet, so round_trip copies it before the packet goes.
    const ByteView body = reader.raw(reader.u32());
    return reader.ok() ? std::optional(body) : std::nullopt;
}

// Three digests of 20 bytes and four bytes of new_nonce make 64: the first 32 are the key, the
// last 32 the initialisation vector. The protocol fixes the order of the nonces in each digest.
// The same pair decrypts the service's parameters and encrypts our answer to them.
IgeKey mtp_tmp_aes_key(ByteView new_nonce, ByteView server_nonce) {
    SecretBytes material;
    for (const Sha1Digest& digest : {crypto_sha1({new_nonce, server_nonce}), crypto_sha1({server_nonce, new_nonce}),
                                     crypto_sha1({new_nonce, new_nonce})})
        material.insert(material.end(), digest.begin(), digest.end());
    material.insert(material.end(), new_nonce.begin(), new_nonce.begin() + 4);

    IgeKey temporary;
    copy_bytes(temporary.key, ByteView(material).first(temporary.key.size()));
    copy_bytes(temporary.iv, ByteView(material).last(temporary.iv.size()));
    return temporary;
}

/// The steps of one exchange, in the order in which they run. A step that writes also waits for the answer.
class KeyExchange {
public:
    KeyExchange(MtpConnection& connection, const RsaKey& server_key, int32_t dc)
        : m_connection(connection), m_server_key(server_key), m_fingerprint(crypto_rsa_fingerprint(server_key)),
          m_dc(dc) {}

    HandshakeResult run(NewAuthorisation& created) {
        for (const auto step : {&KeyExchange::mtp_write_req_pq_multi, &KeyExchange::mtp_read_resp_pq,
                                &KeyExchange::mtp_write_req_dh_params, &KeyExchange::mtp_read_server_dh_params,
                                &KeyExchange::mtp_read_server_dh_inner, &KeyExchange::compute_key,
                                &KeyExchange::mtp_write_client_dh_inner, &KeyExchange::mtp_read_dh_gen}) {
            if (const HandshakeResult result = (this->*step)(); result != ok)
                return result;
        }
        m_created.auth_key_id = key_name(m_created.auth_key);
        // The salt is the XOR of the first eight bytes of the two nonces. The service knows both,
        // so neither side has to send it.
        m_created.server_salt = load_le<uint64_t>(m_new_nonce) ^ load_le<uint64_t>(m_server_nonce);
        created = m_created;
        return ok;
    }

private:
    HandshakeResult mtp_write_req_pq_multi() {
        if (!cv_random(m_nonce))
            return fail(no_random_nonce, "random failed\n");
        return round_trip(pq_round, TlWriter(tl_id::req_pq_multi).raw(m_nonce));
    }

    HandshakeResult mtp_read_resp_pq() {
        TlReader reader(m_answer);
        if (const uint32_t ctor = reader.u32(); ctor != tl_id::res_pq)
            return fail(pq_malformed, "unexpected constructor %08lx (want resp_pq %08lx)\n", ctor, tl_id::res_pq);
        const Nonce nonce = reader.int128();
        m_server_nonce = reader.int128();
        m_pq = to_bytes(reader.bytes());
        const std::vector<uint64_t> fingerprints = reader.u64_vector();

        if (!reader.ok() || m_pq.size() > pq_size_max)
            return pq_malformed;
        if (fingerprints.size() > fingerprints_max)
            return fail(pq_malformed, "too many fingerprints: %lu\n", fingerprints.size());
        if (nonce != m_nonce)
            return fail(pq_nonce_mismatch, "nonce mismatch\n");
        // The service lists the keys it holds; without ours among them it could not read what the
        // next step encrypts.
        if (std::find(fingerprints.begin(), fingerprints.end(), m_fingerprint) == fingerprints.end())
            return fail(unknown_server_key, "\nno matching server key — cannot proceed\n");
        return ok;
    }

    /// What only the service may read: the factors, both nonces, our new one and the data centre.
    Bytes mtp_write_p_q_inner_data(const Bytes& p, const Bytes& q) const {
        TlWriter inner(tl_id::p_q_inner_data_dc);
        // In this exchange m_new_nonce is sent only inside this block, which is then encrypted.
        // The temporary AES key and the final hash are derived from it, so whoever answers
        // correctly must have been able to open the block.
        inner.bytes(m_pq).bytes(p).bytes(q).raw(m_nonce).raw(m_server_nonce).raw(m_new_nonce).i32(m_dc);
        return to_bytes(inner.data());
    }

    HandshakeResult mtp_write_req_dh_params() {
        const auto factors = factors_of(m_pq);
        if (!factors)
            return fail(pq_not_factored, "factorization failed\n");
        if (!cv_random(m_new_nonce))
            return fail(no_random_new_nonce, "random new_nonce failed\n");
        const Bytes p = magnitude_of(factors->p);
        const Bytes q = magnitude_of(factors->q);

        const auto encrypted = crypto_rsa_pad(m_server_key, mtp_write_p_q_inner_data(p, q));
        if (!encrypted)
            return fail(rsa_failed, "RSA_PAD encrypt failed\n");
        return round_trip(params_round,
                          begin(tl_id::req_dh_params).bytes(p).bytes(q).u64(m_fingerprint).bytes(*encrypted));
    }

    HandshakeResult mtp_read_server_dh_params() {
        TlReader reader(m_answer);
        const uint32_t ctor = reader.u32();
        if (ctor != tl_id::server_dh_params_ok && ctor != tl_id::server_dh_params_fail)
            return fail(params_malformed, "unexpected Server_DH_Params ctor %08lx\n", ctor);
        const bool is_ours = read_nonces(reader);
        // A refusal carries a 16-byte hash instead of the encrypted answer. It is read only so
        // that a truncated refusal counts as malformed.
        const ByteView payload = ctor == tl_id::server_dh_params_ok ? reader.bytes() : reader.raw(sizeof(Nonce));

        if (!reader.ok() || payload.size() > encrypted_answer_size_max)
            return params_malformed;
        if (!is_ours)
            return fail(params_nonce_mismatch, "nonce mismatch in server_DH_params\n");
        // Judged after the nonces, so a refusal counts only when it belongs to this exchange.
        if (ctor == tl_id::server_dh_params_fail)
            return fail(params_refused, "\nserver_DH_params_fail — RSA handshake rejected.\n");
        // The payload is a view into m_answer itself, so it is copied out before the assignment
        // replaces what it points to.
        m_answer = to_bytes(payload);
        return ok;
    }

    HandshakeResult mtp_read_server_dh_inner() {
        if (m_answer.size() % aes_block_size != 0)
            return fail(inner_data_malformed, "encrypted_answer not multiple of 16: %lu\n", m_answer.size());
        mtp_tmp_aes_key(m_new_nonce, m_server_nonce).decrypt(m_answer);

        TlReader reader(m_answer);
        const ByteView hash = reader.raw(sizeof(Sha1Digest));
        if (const uint32_t ctor = reader.u32(); ctor != tl_id::server_dh_inner_data)
            return fail(inner_data_malformed, "unexpected inner ctor %08lx\n", ctor);
        const bool is_ours = read_nonces(reader);
        m_g = reader.i32();
        m_prime = to_bytes(reader.bytes());
        m_g_a = to_bytes(reader.bytes());
        m_created.server_time = reader.i32();
        if (!reader.ok() || m_prime.size() > dh_prime_size || m_g_a.size() > dh_prime_size)
            return inner_data_malformed;

        // The digest covers the object without its padding, and where the object ends is known
        // only once its fields have been read. If the reader stands at 580, the hashed part is
        // bytes 20 to 579.
        const ByteView object = reader.data().first(reader.position()).subspan(hash.size());
        if (!equal_in_constant_time(hash, crypto_sha1({object})))
            return fail(inner_data_malformed, "answer SHA1 mismatch\n");
        return is_ours ? ok : fail(inner_data_nonce_mismatch, "nonce mismatch in server_DH_inner_data\n");
    }

    // Does our half of Diffie-Hellman: g_b is g to the power b, and the key is g_a to the same
    // power, both modulo the prime. In toy numbers, with prime 23, g 5, b 3 and the service's
    // exponent 4, g_a is 4 and g_b is 10; we get 4^3 mod 23 = 18 and the service 10^4 mod 23 = 18.
    // The service chose the parameters, so they are checked before the secret is drawn.
    HandshakeResult compute_key() {
        if (!dh_generator_in_range(m_g))
            return fail(bad_generator, "invalid g: %lu\n", m_g);
        if (m_prime.size() != dh_prime_size)
            return fail(bad_prime, "dh_prime unexpected length: %lu\n", m_prime.size());
        if (!dh_group_is_safe(m_prime, m_g))
            return fail(bad_prime, "dh_prime is no safe prime for g\n");
        const BigNumber prime(m_prime);
        const BigNumber g_a(m_g_a);
        if (!dh_public_value_is_safe(g_a, prime))
            return fail(bad_g_a, "g_a out of range\n");

        SecretArray<dh_prime_size> secret;
        if (!cv_random(secret))
            return fail(no_random_secret, "random b failed\n");
        const BigNumber b(secret);
        const BigNumber g_b = BigNumber(m_g).power(b, prime);
        if (!dh_public_value_is_safe(g_b, prime))
            return fail(bad_g_b, "g_b out of range\n");
        m_g_b = g_b.padded();
        // Padding keeps leading zero bytes. The key is hashed for its id and for the final check,
        // so a shorter form of the same number would give other hashes than the service's.
        m_created.auth_key = g_a.power(b, prime).padded();
        return ok;
    }

    HandshakeResult mtp_write_client_dh_inner() {
        // Zero, since no second attempt is made: mtp_read_dh_gen treats a request to retry as a
        // failure.
        constexpr uint64_t first_attempt = 0;
        TlWriter inner = begin(tl_id::client_dh_inner_data);
        inner.u64(first_attempt).bytes(m_g_b);

        Bytes data = to_bytes(crypto_sha1({inner.data()}));
        append(data, inner.data());
        // The outer remainder turns a full block of padding into none. With a 256-byte g_b the
        // object takes 304 bytes and the digest 20; 324 leaves 4 over, so 12 bytes are added to
        // reach 336.
        Bytes padding((aes_block_size - data.size() % aes_block_size) % aes_block_size);
        if (!cv_random(padding))
            return fail(no_random_padding, "build set_client_DH_params failed\n");
        append(data, padding);
        mtp_tmp_aes_key(m_new_nonce, m_server_nonce).encrypt(data);
        return round_trip(gen_round, begin(tl_id::set_client_dh_params).bytes(data));
    }

    HandshakeResult mtp_read_dh_gen() {
        // The position in this list plus one is the number that goes into the hash: 1 for ok, 2
        // for retry, 3 for fail. Reordering the list would make valid answers fail the check.
        constexpr std::array forms{tl_id::dh_gen_ok, tl_id::dh_gen_retry, tl_id::dh_gen_fail};
        TlReader reader(m_answer);
        const uint32_t ctor = reader.u32();
        const auto form = std::find(forms.begin(), forms.end(), ctor);
        if (form == forms.end())
            return fail(gen_malformed, "unexpected dh_gen ctor %08lx\n", ctor);
        const bool is_ours = read_nonces(reader);
        const Nonce hash = reader.int128();

        if (!reader.ok())
            return gen_malformed;
        if (!is_ours)
            return fail(gen_nonce_mismatch, "nonce mismatch in dh_gen\n");
        // Comes before the look at the constructor, so that a retry or refusal is believed only
        // when its sender knows the key.
        if (!mtp_check_new_nonce_hash(hash, static_cast<uint8_t>(form - forms.begin() + 1)))
            return fail(key_disagreement, "new_nonce_hash mismatch — auth_key disagreement\n");
        if (ctor != tl_id::dh_gen_ok)
            return fail(gen_refused, "\nhandshake returned %s — not OK\n",
                        ctor == tl_id::dh_gen_retry ? "RETRY" : "FAIL");
        return ok;
    }

    /// The hash proves that the service has arrived at our key, and which of its three answers it means.
    bool mtp_check_new_nonce_hash(const Nonce& hash, uint8_t answer_number) const {
        const Sha1Digest key_hash = crypto_sha1({m_created.auth_key});
        const Sha1Digest expected =
            crypto_sha1({m_new_nonce, ByteView(&answer_number, 1), ByteView(key_hash).first(8)});
        return equal_in_constant_time(hash, ByteView(expected).last(hash.size()));
    }

    /// From the second round on, every object starts with both nonces.
    TlWriter begin(uint32_t ctor) const { return TlWriter(ctor).raw(m_nonce).raw(m_server_nonce); }

    bool read_nonces(TlReader& reader) const {
        const Nonce nonce = reader.int128();
        // The service's nonce is read before ours is compared, so both are consumed even when ours
        // is wrong, and the reader stays aligned with the fields behind them.
        return reader.int128() == m_server_nonce && nonce == m_nonce;
    }

    // Sends one frame and takes the next one as its answer, so nothing else may read from the
    // connection meanwhile. m_answer changes only on success.
    HandshakeResult round_trip(const Round& round, const TlWriter& request) {
        Socket& socket = m_connection.socket;
        if (!net_send_frame(socket, mtp_plain_envelope(mtp_next_msg_id(m_connection.session), request.data())))
            return fail(round.send_failed, "send %s failed\n", round.request_name);
        const auto packet = net_recv_frame(socket, app_settings().receive_timeout);
        if (!packet)
            return fail(round.receive_failed, "recv %s failed\n", round.answer_name);
        // A transport error is a bare code without an envelope, so it is looked for before the
        // envelope is taken apart.
        if (net_transport_error(*packet))
            return round.transport_error;
        const auto body = mtp_check_plain(*packet);
        if (!body)
            return round.bad_envelope;
        m_answer = to_bytes(*body);
        return ok;
    }

    MtpConnection& m_connection;
    const RsaKey& m_server_key;
    const uint64_t m_fingerprint;
    const int32_t m_dc;

    Bytes m_answer; ///< What the next step reads.
    Nonce m_nonce{};
    Nonce m_server_nonce{};
    SecretArray<32> m_new_nonce;
    Bytes m_pq;
    int32_t m_g = 0;
    Bytes m_prime;
    Bytes m_g_a;
    Number2048 m_g_b{};
    // Filled in step by step. The key is set before the service has confirmed it, so run copies
    // this out only at the end.
    NewAuthorisation m_created;
};

} // namespace

HandshakeResult tg_handshake(MtpConnection& connection, const RsaKey& server_key, int32_t dc,
                             NewAuthorisation& created) {
    return KeyExchange(connection, server_key, dc).run(created);
}

uint64_t crypto_rsa_fingerprint(const RsaKey& key) {
    // Hashes the modulus and the exponent as two TL byte strings with no constructor number before
    // them. Another layout would give a name that the service does not list.
    return key_name(TlWriter().bytes(key.modulus).bytes(key.exponent).data());
}
