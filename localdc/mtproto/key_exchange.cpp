/*
 * Answers the three requests of a key exchange in turn: it offers a product to factor, then a
 * Diffie-Hellman group, and finally agrees on the key. Nonces, factors and the secret exponent
 * stay in members between the steps, and the later steps check what the client echoes against
 * them. The configured handshake fault can distort an answer at each step. A key is stored for
 * `take_key` only when the last step succeeds without a fault that replaces its answer.
 */
#include "localdc/mtproto/key_exchange.h"

#include "localdc/codec/codec.h"
#include "localdc/journal.h"

namespace localdc {
namespace {

constexpr int factor_bits = 31;
constexpr size_t nonce_size = 16;
constexpr size_t sha1_size = 20;

/// What server_DH_inner_data offers.
struct Offer {
    int g = dh_generator;
    BigNumber prime = dh_prime();
    BigNumber g_a;
};

void require(bool condition, const char* complaint) {
    if (!condition)
        throw std::runtime_error(std::string("key exchange: ") + complaint);
}

std::string text_of(const Json& object, const char* field) {
    return object.at(field).get<std::string>();
}

// Changes only what the client is told. The secret and the prime used in `agree` stay as they are,
// so a client that overlooks the fault is not met with a matching key computation.
void spoil(Offer& offer, HandshakeFault fault) {
    // Both distances keep the remainder modulo 3, so that the generator still looks fit.
    constexpr uint64_t to_composite = 6;
    constexpr uint64_t to_next_unsafe_prime = 570;

    switch (fault) {
    case HandshakeFault::generator_too_large:
        offer.g = 8;
        break;
    case HandshakeFault::unfit_generator:
        offer.g = 2; // needs a prime that is 7 modulo 8, and ours is 3
        break;
    case HandshakeFault::short_prime:
        offer.prime = BigNumber::from_bytes(dh_prime().bytes().substr(1));
        break;
    case HandshakeFault::composite_prime:
        offer.prime = dh_prime() + to_composite;
        break;
    case HandshakeFault::unsafe_prime:
        offer.prime = dh_prime() + to_next_unsafe_prime;
        break;
    case HandshakeFault::g_a_one:
        offer.g_a = 1;
        break;
    case HandshakeFault::g_a_small:
        // 248 bytes of 0xff make 2^1984 - 1, one below the power of two.
        offer.g_a = BigNumber::from_bytes(std::string(1984 / 8, '\xff'));
        break;
    case HandshakeFault::g_a_large:
        // Still less than the prime minus one, so a client notices it only by checking the
        // distance to the upper end of the range.
        offer.g_a = dh_prime() - 2;
        break;
    default:
        break;
    }
}

/// Reads an object that is preceded by its SHA-1 and followed by padding.
Json read_hashed(std::string_view data, std::string_view type) {
    Reader reader(data);
    const std::string_view hash = reader.raw(sha1_size);
    const std::string_view start = reader.rest();
    Json object = reader.value(type);
    // The hash covers the object without its padding, and only parsing shows where the object
    // ends. With 112 bytes after the hash and 12 left unread, the first 100 are hashed.
    require(sha1(start.substr(0, start.size() - reader.rest().size())) == hash, "wrong SHA-1");
    return object;
}

/// Undoes RSA_PAD; nothing when the block was not made that way.
std::optional<std::string> remove_rsa_pad(std::string_view block) {
    constexpr size_t key_size = 32;
    constexpr size_t data_size = 192;
    const std::string_view encrypted = block.substr(key_size);
    // The AES key was masked with the hash of the ciphertext, so a change anywhere in the
    // ciphertext yields another key.
    const std::string key = xor_bytes(std::string(block.substr(0, key_size)), sha256(encrypted));
    const std::string plain = ige_decrypt(encrypted, {key, std::string(key_size, '\0')});
    std::string data = plain.substr(0, data_size);
    // The data was encrypted back to front, but the hash behind it is taken over the restored
    // order, so this must precede the comparison.
    std::ranges::reverse(data);
    if (sha256(key + data) != plain.substr(data_size))
        return std::nullopt;
    return data;
}

} // namespace

Json KeyExchange::answer(const Json& request, int32_t now) {
    // Noted before any check, so that refused requests appear in the journal as well.
    m_journal.note_request({.body = request, .dc = m_dc});
    const std::string_view name = name_of(request);
    if (name == "req_pq_multi" || name == "req_pq")
        return offer_factors(request);
    if (name == "req_DH_params")
        return offer_group(request, now);
    require(name == "set_client_DH_params", "a request that must be encrypted");
    return agree(request);
}

Json KeyExchange::offer_factors(const Json& request) {
    m_nonce = text_of(request, "nonce");
    m_server_nonce = random_bytes(nonce_size);
    // Starting over invalidates the previous round: `agree` refuses to run until `offer_group` has
    // set a new value.
    m_new_nonce.clear();
    do {
        m_p = BigNumber::random_prime(factor_bits);
        m_q = BigNumber::random_prime(factor_bits);
    } while (!(m_p < m_q));

    // A random fingerprint comes first, so a client has to search the list for a key it knows.
    // Under the fault, it is the only entry.
    Json fingerprints = Json::array({random_long()});
    if (m_faults.handshake != HandshakeFault::unknown_fingerprint)
        fingerprints.push_back(m_rsa.fingerprint());
    Json answer = with_nonces("resPQ", {{"pq", (m_p * m_q).bytes()}, {"server_public_key_fingerprints", fingerprints}});
    if (m_faults.handshake == HandshakeFault::wrong_nonce)
        answer["nonce"] = random_bytes(nonce_size);
    return answer;
}

Json KeyExchange::offer_group(const Json& request, int32_t now) {
    check_nonces(request);
    require(request.at("public_key_fingerprint").get<uint64_t>() == m_rsa.fingerprint(), "unknown fingerprint");
    const Json inner = open_inner_data(text_of(request, "encrypted_data"));
    m_journal.note_request({.body = inner, .dc = m_dc});
    // The encrypted part repeats the nonces and factors, and both copies must agree with the
    // offer.
    check_nonces(inner);
    for (const Json* object : {&request, &inner})
        require(text_of(*object, "p") == m_p.bytes() && text_of(*object, "q") == m_q.bytes(), "wrong factors");
    require(text_of(inner, "pq") == (m_p * m_q).bytes(), "wrong pq");
    // The sign is ignored, and a missing field counts as a match: on data centre 2, both 2 and -2
    // pass, while 3 is refused.
    require(std::abs(inner.value("dc", m_dc)) == m_dc, "meant for another data centre");
    m_new_nonce = text_of(inner, "new_nonce");
    // An earlier round may have asked for a temporary key; a value other than 0 here would make a
    // permanent one temporary.
    m_expires_at = 0;
    if (name_of(inner) == "p_q_inner_data_temp_dc") {
        const int32_t lifetime = inner.at("expires_in");
        require(lifetime > 0, "a temporary key that has expired already");
        m_expires_at = now + lifetime;
    }
    if (m_faults.handshake == HandshakeFault::params_fail)
        return with_nonces("server_DH_params_fail", {{"new_nonce_hash", sha1(m_new_nonce).substr(4)}});

    m_secret = BigNumber::from_bytes(random_bytes(dh_size));
    // Computed from the true generator and prime before `spoil` alters the offer.
    Offer offer{.g_a = BigNumber(dh_generator).power(m_secret, dh_prime())};
    spoil(offer, m_faults.handshake);
    Writer data;
    data.value(with_nonces(
        "server_DH_inner_data",
        {{"g", offer.g}, {"dh_prime", offer.prime.bytes()}, {"g_a", offer.g_a.bytes(dh_size)}, {"server_time", now}}));
    std::string plain = sha1(data.bytes()) + data.bytes();
    // The outer remainder turns a full extra block into none: 360 bytes get 8 more, 352 get 0.
    plain += random_bytes((aes_block_size - plain.size() % aes_block_size) % aes_block_size);
    // Flips a bit in the SHA-1, not in the object, so the answer decrypts and parses but fails the
    // hash check.
    if (m_faults.handshake == HandshakeFault::wrong_answer_hash)
        plain.front() ^= 1;
    return with_nonces("server_DH_params_ok", {{"encrypted_answer", ige_encrypt(plain, temporary_key())}});
}

Json KeyExchange::agree(const Json& request) {
    check_nonces(request);
    require(!m_new_nonce.empty(), "set_client_DH_params out of turn");
    const Json inner =
        read_hashed(ige_decrypt(text_of(request, "encrypted_data"), temporary_key()), "Client_DH_Inner_Data");
    check_nonces(inner);
    const BigNumber g_b = BigNumber::from_bytes(text_of(inner, "g_b"));
    require(is_safe_public_value(g_b), "unsafe g_b");

    // Written at a fixed width, since the encryption of messages cuts its slices from the key at
    // fixed offsets.
    const std::string key = g_b.power(m_secret, dh_prime()).bytes(dh_size);
    // `number` is appended as a byte value, not as a digit, and ties the hash to one of the three
    // outcomes. The last 16 of the 20 SHA-1 bytes are kept.
    const auto hash = [&](char number) { return sha1(m_new_nonce + number + sha1(key).substr(0, 8)).substr(4); };
    switch (m_faults.handshake) {
    case HandshakeFault::gen_retry:
        // No key is stored, but nonces and secret remain, so the client can send another g_b
        // without starting over.
        return with_nonces("dh_gen_retry", {{"new_nonce_hash2", hash(2)}});
    case HandshakeFault::gen_fail:
        return with_nonces("dh_gen_fail", {{"new_nonce_hash3", hash(3)}});
    case HandshakeFault::wrong_gen_hash:
        // Announces success with the hash meant for a retry, and leaves no key behind for
        // `take_key`.
        return with_nonces("dh_gen_ok", {{"new_nonce_hash1", hash(2)}});
    default:
        m_key = Key{.bytes = key,
                    .dc = m_dc,
                    .salt = long_at(m_new_nonce) ^ long_at(m_server_nonce),
                    .expires_at = m_expires_at};
        return with_nonces("dh_gen_ok", {{"new_nonce_hash1", hash(1)}});
    }
}

Json KeyExchange::open_inner_data(std::string_view encrypted) const {
    const std::string block = m_rsa.decrypt(encrypted);
    // The two paddings are told apart by trial: the older form is tried when the hash of the newer
    // one does not match.
    if (const auto data = remove_rsa_pad(block))
        return Reader(*data).value("P_Q_inner_data");
    // Some libraries still send 255 bytes of hash, data and padding.
    require(block.front() == '\0', "bad RSA_PAD block");
    return read_hashed(std::string_view(block).substr(1), "P_Q_inner_data");
}

void KeyExchange::check_nonces(const Json& object) const {
    require(text_of(object, "nonce") == m_nonce && text_of(object, "server_nonce") == m_server_nonce, "wrong nonce");
}

Json KeyExchange::with_nonces(std::string_view constructor, Json fields) const {
    fields["nonce"] = m_nonce;
    fields["server_nonce"] = m_server_nonce;
    return make(constructor, std::move(fields));
}

IgeKey KeyExchange::temporary_key() const {
    const std::string middle = sha1(m_server_nonce + m_new_nonce);
    // Key and IV come to 32 bytes each: 20 + 12 and 8 + 20 + 4. Both depend only on the two
    // nonces, so `offer_group` and `agree` arrive at the same pair.
    return {sha1(m_new_nonce + m_server_nonce) + middle.substr(0, 12),
            middle.substr(12) + sha1(m_new_nonce + m_new_nonce) + m_new_nonce.substr(0, 4)};
}

} // namespace localdc
