/*
 * Plays the client's side of the MTProto exchange that creates an authorisation key. make_key
 * sends three unencrypted requests: it factors the server's pq, sends the factors and a secret
 * nonce under RSA, then completes a Diffie-Hellman exchange under an AES key derived from the
 * nonces. The PublicKey methods supply the modulus, exponent and fingerprint that the RSA step
 * needs. The checks are EXPECTs, so a mismatch is recorded as a test failure while the exchange
 * goes on with what it has.
 */
#include "handshake.h"

#include "localdc/codec/codec.h"

#include <gmock/gmock.h>

#include <numeric>

namespace localdc {
namespace {

// Letters outside the alphabet, such as line breaks and '=', are skipped, and bits that do not
// fill a byte at the end are dropped: "TWE=" carries 18 bits and gives the two bytes "Ma".
std::string from_base64(std::string_view text) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char letter : text) {
        const size_t value = alphabet.find(letter);
        if (value == std::string_view::npos)
            continue;
        // Bits already written out are never cleared; they shift off the top. No more than 12 bits
        // are pending here, so 32 are enough.
        bits = bits << 6 | static_cast<uint32_t>(value);
        if ((count += 6) >= 8) {
            count -= 8;
            bytes += static_cast<char>(bits >> count & 0xff);
        }
    }
    return bytes;
}

/// The two prime factors of `pq`, smaller first, by Pollard's rho.
std::pair<uint64_t, uint64_t> factors_of(uint64_t pq) {
    // a * b modulo pq by doubling, since pq may be close to 2^63
    const auto times = [pq](uint64_t a, uint64_t b) {
        // Both `a` and `product` stay below pq, so their sums fit in 64 bits while pq is at most
        // 2^63. For 5 * 3 modulo 7, product becomes 5, a becomes 3, and (5 + 3) % 7 gives 1.
        uint64_t product = 0;
        for (a %= pq; b != 0; b >>= 1, a = (a << 1) % pq) {
            if (b & 1)
                product = (product + a) % pq;
        }
        return product;
    };
    // Needs a composite pq, since a prime offers no divisor to stop at. For 15 from start 2, slow
    // is 5 and fast is 11, and gcd(6, 15) gives 3, so the result is 3 and 5.
    for (uint64_t start = 2;; ++start) {
        uint64_t slow = start;
        uint64_t fast = start;
        uint64_t divisor = 1;
        while (divisor == 1) {
            slow = (times(slow, slow) + 1) % pq;
            fast = (times(fast, fast) + 1) % pq;
            fast = (times(fast, fast) + 1) % pq;
            divisor = std::gcd(slow > fast ? slow - fast : fast - slow, pq);
        }
        // When slow meets fast, gcd(0, pq) is pq itself, which splits nothing, so the walk begins
        // again from the next start.
        if (divisor != pq)
            return std::minmax(divisor, pq / divisor);
    }
}

// The shortest form, without leading zero bytes: 0x1234 gives two bytes, and 0 gives an empty
// string.
std::string big_endian(uint64_t number) {
    std::string bytes;
    for (; number != 0; number >>= 8)
        bytes.insert(bytes.begin(), static_cast<char>(number & 0xff));
    return bytes;
}

/// The inner data of req_DH_params, padded, hashed, encrypted with a temporary AES key and then with RSA.
std::string rsa_pad(const std::string& data, const PublicKey& key) {
    // At most 144 bytes leave at least 48 random ones in the 192; beyond 192 the subtraction below
    // would wrap around.
    EXPECT_LE(data.size(), 144u);
    for (;;) {
        const std::string padded = data + random_bytes(192 - data.size());
        const std::string temporary = random_bytes(32);
        const std::string reversed(padded.rbegin(), padded.rend());
        // The hash covers the padded data in its original order, although the data is sent
        // reversed. 192 bytes and a hash of 32 make 224, which is whole AES blocks.
        const std::string encrypted =
            ige_encrypt(reversed + sha256(temporary + padded), {temporary, std::string(32, '\0')});
        // The receiver hashes the ciphertext and XORs to get the temporary key back. 32 and 224
        // bytes fill the 256 of the RSA block.
        const std::string block = xor_bytes(temporary, sha256(encrypted)) + encrypted;
        const BigNumber number = BigNumber::from_bytes(block);
        // RSA works modulo the key, so a block at or above the modulus could not be recovered; new
        // random bytes are drawn until one fits.
        if (number < key.modulus)
            return number.power(key.exponent, key.modulus).bytes(256);
    }
}

uint64_t server_salt(const std::string& new_nonce, const std::string& server_nonce) {
    return long_at(new_nonce) ^ long_at(server_nonce);
}

} // namespace

PublicKey PublicKey::from_pem(std::string_view pem) {
    const size_t begin = pem.find('\n') + 1;
    const std::string der = from_base64(pem.substr(begin, pem.find("-----END") - begin));
    size_t at = 0;
    const auto length = [&] {
        size_t size = static_cast<uint8_t>(der[at++]);
        // In the long form the low seven bits count the length bytes that follow: 82 01 0a means
        // two bytes, so a size of 266.
        if (size & 0x80) {
            const size_t digits = size & 0x7f;
            size = 0;
            for (size_t digit = 0; digit < digits; ++digit)
                size = size << 8 | static_cast<uint8_t>(der[at++]);
        }
        return size;
    };
    const auto integer = [&] {
        EXPECT_EQ(der[at++], '\x02');
        const size_t size = length();
        std::string value = der.substr(at, size);
        at += size;
        // DER puts a zero byte before a number whose top bit is set. It is dropped here because
        // the fingerprint is taken over the bytes without it.
        return value.substr(value.find_first_not_of('\0'));
    };
    EXPECT_EQ(der[at++], '\x30');
    // Called just to move `at` past the length of the sequence. The integers share that position,
    // so the modulus has to be read before the exponent.
    length();
    const std::string modulus = integer();
    const std::string exponent = integer();
    return {BigNumber::from_bytes(modulus), BigNumber::from_bytes(exponent), modulus, exponent};
}

uint64_t PublicKey::fingerprint() const {
    // A SHA-1 has 20 bytes, so the last eight start at 12.
    return long_at(sha1(Writer().string(modulus_bytes).string(exponent_bytes).bytes()).substr(12));
}

/// A new authorisation key, made with the server on the connection of `client` in its framing.
std::string make_key(Client& client, const PublicKey& rsa, int dc, uint64_t& salt, int32_t expires_in) {
    const std::string nonce = random_bytes(16);
    client.send_unencrypted(make("req_pq_multi", {{"nonce", nonce}}));
    const Json offer = client.receive_unencrypted();
    EXPECT_EQ(name_of(offer), "resPQ");
    EXPECT_EQ(offer.value("nonce", ""), nonce);
    EXPECT_THAT(offer["server_public_key_fingerprints"], testing::Contains(rsa.fingerprint()));
    const std::string server_nonce = offer["server_nonce"];
    const std::string pq = offer["pq"];
    // More than eight bytes would overflow `product`.
    EXPECT_LE(pq.size(), 8u);
    uint64_t product = 0;
    for (const char digit : pq)
        product = product << 8 | static_cast<uint8_t>(digit);
    const auto [p, q] = factors_of(product);
    const std::string new_nonce = random_bytes(32);
    Json inner = make("p_q_inner_data_dc", {{"pq", pq},
                                            {"p", big_endian(p)},
                                            {"q", big_endian(q)},
                                            {"nonce", nonce},
                                            {"server_nonce", server_nonce},
                                            {"new_nonce", new_nonce},
                                            {"dc", dc}});
    // Has to come before `inner` is serialised into the encrypted data of the next request.
    if (expires_in != 0) {
        inner["_"] = "p_q_inner_data_temp_dc";
        inner["expires_in"] = expires_in;
    }
    client.send_unencrypted(make("req_DH_params", {{"nonce", nonce},
                                                   {"server_nonce", server_nonce},
                                                   {"p", big_endian(p)},
                                                   {"q", big_endian(q)},
                                                   {"public_key_fingerprint", rsa.fingerprint()},
                                                   {"encrypted_data", rsa_pad(Writer().value(inner).bytes(), rsa)}}));
    const Json group = client.receive_unencrypted();
    EXPECT_EQ(name_of(group), "server_DH_params_ok");

    // Its 20 bytes are split, 12 to the key and 8 to the IV, so that both come to 32: 20 + 12, and
    // 8 + 20 + 4.
    const std::string middle = sha1(server_nonce + new_nonce);
    const IgeKey temporary{sha1(new_nonce + server_nonce) + middle.substr(0, 12),
                           middle.substr(12) + sha1(new_nonce + new_nonce) + new_nonce.substr(0, 4)};
    const std::string answer = ige_decrypt(group.value("encrypted_answer", ""), temporary);
    Reader reader(std::string_view(answer).substr(20));
    const Json offered = reader.value("Server_DH_inner_data");
    // The decrypted answer is a SHA-1, the object and padding. What the reader has left is the
    // padding, which the hash does not cover: of 592 bytes with 8 left, 564 are hashed.
    EXPECT_EQ(sha1(std::string_view(answer).substr(20, answer.size() - 20 - reader.rest().size())),
              answer.substr(0, 20));
    EXPECT_EQ(offered.value("nonce", ""), nonce);
    const BigNumber prime = BigNumber::from_bytes(offered["dh_prime"].get<std::string>());
    EXPECT_EQ(prime.bits(), 2048);
    const BigNumber secret = BigNumber::from_bytes(random_bytes(256));
    const BigNumber g_b = BigNumber(offered["g"].get<uint64_t>()).power(secret, prime);
    // The server reaches the same number by raising g_b to its own secret. The fixed width matters
    // because the key is hashed and sliced by position.
    const std::string key = BigNumber::from_bytes(offered["g_a"].get<std::string>()).power(secret, prime).bytes(256);

    const std::string data =
        Writer()
            .value(make("client_DH_inner_data",
                        {{"nonce", nonce}, {"server_nonce", server_nonce}, {"retry_id", 0}, {"g_b", g_b.bytes(256)}}))
            .bytes();
    std::string hashed = sha1(data) + data;
    // The outer modulo keeps a size that is already whole blocks from gaining another: 100 bytes
    // get 12 more, 96 get none.
    hashed += random_bytes((16 - hashed.size() % 16) % 16);
    client.send_unencrypted(
        make("set_client_DH_params",
             {{"nonce", nonce}, {"server_nonce", server_nonce}, {"encrypted_data", ige_encrypt(hashed, temporary)}}));
    const Json agreed = client.receive_unencrypted();
    EXPECT_EQ(name_of(agreed), "dh_gen_ok");
    // Matches only if the server derived the same key. The last 16 of the 20 hash bytes are
    // compared.
    EXPECT_EQ(agreed.value("new_nonce_hash1", ""), sha1(new_nonce + '\1' + sha1(key).substr(0, 8)).substr(4));
    salt = server_salt(new_nonce, server_nonce);
    return key;
}

} // namespace localdc
