// OpenSSL's own IGE is deprecated, but it is the outside opinion that we want here.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "crypto/aes_ige.h"
#include "crypto/dh_group.h"
#include "crypto/guarded_file.h"
#include "crypto/master_key.h"
#include "crypto/rsa.h"
#include "crypto/sealed_blob.h"
#include "crypto/sha256.h"
#include "crypto/srp.h"
#include "platform/system/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <openssl/aes.h>
#include <openssl/kdf.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>

namespace {

Bytes random_bytes(size_t size) {
    Bytes bytes(size);
    EXPECT_TRUE(cv_random(bytes));
    return bytes;
}

/// The 2,048-bit safe prime of RFC 3526, for which 2 is a fit generator.
Bytes safe_prime() {
    // Called with null, the library allocates the number, and the pointer here has to free it.
    const std::unique_ptr<BIGNUM, decltype(&BN_free)> prime(BN_get_rfc3526_prime_2048(nullptr), BN_free);
    Bytes bytes(dh_prime_size);
    // BN_bn2bin() writes no leading zeros. The top bit of this prime is set, so it fills the
    // buffer exactly.
    BN_bn2bin(prime.get(), bytes.data());
    return bytes;
}

/// Runs a test once with each AES engine that this machine has.
class AesIge : public testing::TestWithParam<AesEngine> {
protected:
    void SetUp() override {
        if (GetParam() == AesEngine::instructions && !crypto_aes_has_instructions())
            GTEST_SKIP() << "This processor has no AES instructions";
        // The choice holds for the whole process, so TearDown() puts back the engine that fits the
        // machine.
        crypto_aes_choose_engine(GetParam());
        // Makes sure that the chosen engine is really in use; otherwise both runs might test the
        // same one.
        ASSERT_EQ(crypto_aes_key_enc({}).engine(), GetParam());
    }
    void TearDown() override {
        crypto_aes_choose_engine(crypto_aes_has_instructions() ? AesEngine::instructions : AesEngine::openssl);
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, AesIge, testing::Values(AesEngine::instructions, AesEngine::openssl),
                         [](const auto& info) {
                             // These become part of the test names, in which GoogleTest allows no
                             // spaces or signs.
                             return info.param == AesEngine::instructions ? "Instructions" : "OpenSsl";
                         });

TEST_P(AesIge, MatchesThePublishedBlockVectors) {
    // With an iv of zeros, the first IGE block is the bare block cipher: FIPS 197 C.3 and SP 800-38A F.1.5.
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
         "8ea2b7ca516745bfeafc49904b496089"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "6bc1bee22e409f96e93d7e117393172a",
         "f3eed1bdb5d2a03c064b5a7e3db181f8"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "f69f2445df4f9b17ad2b417be66c3710",
         "23304b7a39f9f3ff067d8d8f9e24ecc7"},
        {"0000000000000000000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
         "dc95c078a2408989ad48a21492842087"},
    };
    for (const auto& [key_hex, plain_hex, cipher_hex] : vectors) {
        AesKey key;
        copy_bytes(key, *from_hex(key_hex));
        Bytes data = *from_hex(plain_hex);
        // Input and output are the same buffer, so working in place is covered as well.
        crypto_aes_ige_encrypt(data, data, key, {});
        EXPECT_EQ(to_hex(data), cipher_hex);
        crypto_aes_ige_decrypt(data, data, key, {});
        EXPECT_EQ(to_hex(data), plain_hex);
    }
}

TEST_P(AesIge, AgreesWithOpenSslInBothDirections) {
    for (const size_t size : {16, 32, 48, 4096}) {
        IgeKey ige;
        ASSERT_TRUE(cv_random(ige.key) && cv_random(ige.iv));
        const Bytes plain = random_bytes(size);

        AES_KEY reference_key;
        AES_set_encrypt_key(ige.key.data(), 256, &reference_key);
        // The library changes the iv that it is given, so it gets a copy, and a new one before
        // decrypting.
        IgeIv reference_iv = ige.iv;
        Bytes expected(size);
        AES_ige_encrypt(plain.data(), expected.data(), size, &reference_key, reference_iv.data(), AES_ENCRYPT);

        Bytes data = plain;
        ige.encrypt(data);
        EXPECT_EQ(data, expected) << size;

        // Decryption needs its own key schedule; the one made for encryption would give wrong
        // blocks.
        AES_set_decrypt_key(ige.key.data(), 256, &reference_key);
        reference_iv = ige.iv;
        Bytes decrypted(size);
        AES_ige_encrypt(data.data(), decrypted.data(), size, &reference_key, reference_iv.data(), AES_DECRYPT);
        EXPECT_EQ(decrypted, plain) << size;
        const IgeIv iv_before = ige.iv;
        ige.decrypt(data);
        EXPECT_EQ(data, plain) << size;
        // The class leaves its own iv as it was, and so one IgeKey can encrypt and then decrypt
        // above.
        EXPECT_EQ(IgeIv(ige.iv), iv_before);
    }
}

TEST_P(AesIge, LeavesAPartialBlockAlone) {
    Bytes output(21, 0xAA);
    // 21 bytes are one block of 16 and five left over. Those five keep their 0xAA in the output.
    crypto_aes_ige_encrypt(Bytes(21), output, {}, {});
    EXPECT_EQ(to_hex(output), "dc95c078a2408989ad48a21492842087aaaaaaaaaa");
}

TEST(AesCbc, MatchesThePublishedVectorAndWantsWholeBlocks) {
    const Bytes key = *from_hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const Bytes iv = *from_hex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = *from_hex("6bc1bee22e409f96e93d7e117393172a");
    Bytes output(16);
    ASSERT_TRUE(crypto_aes256_cipher(output, plain, key, iv, CipherDirection::encrypt));
    EXPECT_EQ(to_hex(output), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    // No padding is added, so a length that is not a multiple of 16 is refused.
    EXPECT_FALSE(crypto_aes256_cipher(output, Bytes(15), key, iv, CipherDirection::encrypt));
}

TEST(Sha256, AgreesWithOpenSslAtEveryLengthAndSplit) {
    const Bytes data = random_bytes(300);
    for (size_t size = 0; size <= data.size(); ++size) {
        const ByteView whole = ByteView(data).first(size);
        Sha256Digest expected;
        SHA256(whole.data(), size, expected.data());
        EXPECT_EQ(crypto_sha256(whole), expected) << size;
        // Split after a third with an empty piece between: for 100 bytes 33, 0 and 67. This way
        // pieces end at many places within a 64-byte block, and the padding is met at every fill
        // of the last one.
        EXPECT_EQ(crypto_sha256({whole.first(size / 3), {}, whole.subspan(size / 3)}), expected) << size;
    }
}

TEST(Hashes, Sha1AndSha512AgreeWithOpenSslAtEveryLengthAndSplit) {
    const Bytes data = random_bytes(400); // past three blocks of either
    for (size_t size = 0; size <= data.size(); ++size) {
        const ByteView whole = ByteView(data).first(size);
        // The same split serves both hashes, whose blocks are 64 and 128 bytes long.
        const std::initializer_list<ByteView> split{whole.first(size / 3), {}, whole.subspan(size / 3)};
        Sha1Digest sha1;
        SHA1(whole.data(), size, sha1.data());
        EXPECT_EQ(crypto_sha1({whole}), sha1) << size;
        EXPECT_EQ(crypto_sha1(split), sha1) << size;
        std::array<uint8_t, 64> sha512;
        SHA512(whole.data(), size, sha512.data());
        EXPECT_TRUE(equal_bytes(crypto_sha512({whole}), sha512)) << size;
        EXPECT_TRUE(equal_bytes(crypto_sha512(split), sha512)) << size;
    }
}

TEST(Scrypt, MatchesThePublishedVectorsAndOpenSsl) {
    EXPECT_EQ(to_hex(crypto_scrypt({}, {}, {.cost = 16, .block_size = 1, .parallelism = 1}).value()),
              "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442"
              "fcd0069ded0948f8326a753a0fc81f17e8d3e0fb2e0d3628cf35e20c38d18906");
    EXPECT_EQ(
        to_hex(crypto_scrypt(bytes_of("password"), bytes_of("NaCl"), {.cost = 1024, .block_size = 8, .parallelism = 16})
                   .value()),
        "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
        "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640");

    // Passwords longer than a block of the hash are hashed first; the costs of a key file without and with a PIN.
    const Bytes salt = random_bytes(32);
    // 64 and 65 lie on either side of the block size of SHA-256, where HMAC starts to hash the
    // password first.
    for (const size_t password_size : {0, 5, 64, 65, 200}) {
        // The largest cost here takes 128 * 8 * 256 bytes, a quarter of a MiB, far below the
        // memory limit that the library uses when it is given 0.
        for (const ScryptCost& cost : {ScryptCost{.cost = 2, .block_size = 1, .parallelism = 1},
                                       ScryptCost{.cost = 64, .block_size = 3, .parallelism = 2},
                                       ScryptCost{.cost = 256, .block_size = 8, .parallelism = 3}}) {
            const Bytes password = random_bytes(password_size);
            std::array<uint8_t, 64> expected;
            ASSERT_EQ(EVP_PBE_scrypt(text_of(password).data(), password.size(), salt.data(), salt.size(), cost.cost,
                                     cost.block_size, cost.parallelism, 0, expected.data(), expected.size()),
                      1);
            const auto key = crypto_scrypt(password, salt, cost);
            ASSERT_TRUE(key);
            EXPECT_TRUE(equal_bytes(*key, expected)) << password_size << " " << cost.cost << " " << cost.block_size;
        }
    }

    // What the definition rules out: a cost that is no power of two above one, empty blocks or passes, and a cost
    // of 2^16 or more with blocks of 128 bytes.
    for (const ScryptCost& cost :
         {ScryptCost{.cost = 1}, ScryptCost{.cost = 0}, ScryptCost{.cost = 24}, ScryptCost{.cost = 2, .block_size = 0},
          ScryptCost{.cost = 2, .parallelism = 0}, ScryptCost{.cost = 65536, .block_size = 1}})
        EXPECT_FALSE(crypto_scrypt(bytes_of("x"), salt, cost)) << cost.cost;
}

TEST(Random, FillsLongRequestsWhole) {
    // Past the 256 bytes that one call of the system surely gives: every byte value turns up in what is filled.
    Bytes bytes(1 << 20);
    ASSERT_TRUE(cv_random(bytes));
    std::array<bool, 256> seen{};
    // Only the last 16,384 bytes are looked at, as a request filled in part would leave zeros
    // there. The chance that random bytes miss a given value is (255/256)^16384, about e^-64.
    for (size_t i = bytes.size() - 16384; i < bytes.size(); ++i)
        seen[bytes[i]] = true;
    EXPECT_TRUE(std::ranges::all_of(seen, std::identity{}));
    EXPECT_NE(cv_random_id(), cv_random_id());
}

TEST(ModExp, AlignsRightAndRefusesWhatDoesNotFit) {
    const Bytes modulus{0x03, 0xE9};
    Bytes output(3, 0xFF);
    ASSERT_TRUE(mod_exp(Bytes{3}, Bytes{6}, modulus, output));
    // 3^6 = 729 modulo 1001 is 0x02D9. The output is a byte longer than that, so a zero is written
    // in front over the 0xFF.
    EXPECT_EQ(to_hex(output), "0002d9");
    // One byte cannot hold a result that may need two.
    EXPECT_FALSE(mod_exp(Bytes{3}, Bytes{6}, modulus, ByteSpan(output).first(1)));
    EXPECT_FALSE(mod_exp(Bytes{3}, Bytes{6}, Bytes{0}, output));
}

TEST(RsaPad, OpensWithThePrivateKey) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pair(EVP_RSA_gen(2048), EVP_PKEY_free);
    // Borrowed from the pair, which stays its owner. The cast is there because
    // RSA_private_decrypt() wants a pointer that is not const.
    RSA* private_key = const_cast<RSA*>(EVP_PKEY_get0_RSA(pair.get()));
    const std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_RSAPublicKey(pem.get(), private_key);
    char* text = nullptr;
    // The text lies in the memory of the BIO and is valid only as long as that lives.
    const size_t text_size = BIO_get_mem_data(pem.get(), &text);
    const auto key = crypto_load_rsa_key({text, text_size});
    ASSERT_TRUE(key);

    // The largest input that is taken; one byte more is refused below.
    const Bytes data = random_bytes(rsa_pad_data_max);
    const auto encrypted = crypto_rsa_pad(*key, data);
    ASSERT_TRUE(encrypted);
    Number2048 block;
    // Without padding the raw block of 256 bytes comes out, so the steps below can undo the scheme
    // by hand.
    ASSERT_EQ(RSA_private_decrypt(256, encrypted->data(), block.data(), private_key, RSA_NO_PADDING), 256);

    const ByteSpan body = ByteSpan(block).subspan(32);
    IgeKey temporary;
    // The first 32 bytes hold the temporary key, XORed with the SHA-256 of the other 224. The hash
    // must be taken before these are decrypted in place.
    std::ranges::transform(crypto_sha256(body), block, temporary.key.begin(), std::bit_xor());
    temporary.decrypt(body);
    // The padded data, 192 bytes, was reversed before it was encrypted.
    std::ranges::reverse(body.first(192));
    EXPECT_EQ(to_bytes(body.first(data.size())), data);
    // The last 32 bytes are a hash over the temporary key and the padded data in its proper order,
    // so the reversal has to come first.
    EXPECT_TRUE(equal_bytes(body.last(32), crypto_sha256({temporary.key, body.first(192)})));

    EXPECT_FALSE(crypto_rsa_pad(*key, Bytes(rsa_pad_data_max + 1)));
    EXPECT_FALSE(crypto_load_rsa_key("not a key"));
}

/// A key as the library writes it, in either armour.
std::string pem_of(EVP_PKEY* key, bool as_pkcs1) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new(BIO_s_mem()), BIO_free);
    if (as_pkcs1)
        PEM_write_bio_RSAPublicKey(pem.get(), EVP_PKEY_get0_RSA(key));
    else
        PEM_write_bio_PUBKEY(pem.get(), key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(pem.get(), &data);
    // Copies the text out before the BIO is freed at the end of the function.
    return {data, static_cast<size_t>(size)};
}

TEST(RsaKey, ReadsBothArmoursAsTheLibraryWritesThemAndNothingElse) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pair(EVP_RSA_gen(2048), EVP_PKEY_free);
    const RSA* rsa = EVP_PKEY_get0_RSA(pair.get());
    // Taken from the library's own numbers and not from the PEM, so that the parser is judged by
    // something independent.
    Bytes modulus(static_cast<size_t>(BN_num_bytes(RSA_get0_n(rsa))));
    BN_bn2bin(RSA_get0_n(rsa), modulus.data());
    Bytes exponent(static_cast<size_t>(BN_num_bytes(RSA_get0_e(rsa))));
    BN_bn2bin(RSA_get0_e(rsa), exponent.data());

    for (const bool as_pkcs1 : {true, false}) {
        SCOPED_TRACE(as_pkcs1 ? "PKCS#1" : "SubjectPublicKeyInfo");
        const std::string pem = pem_of(pair.get(), as_pkcs1);
        const auto key = crypto_load_rsa_key(pem);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->modulus, modulus);
        EXPECT_EQ(key->exponent, exponent);
        EXPECT_TRUE(crypto_load_rsa_key("text before\r\n" + pem)); // as a settings file may hold it

        // The base64 text starts behind the first line break and ends at the closing line.
        const size_t body = pem.find('\n') + 1;
        const size_t end = pem.find("-----END");
        std::string flipped = pem;
        flipped[body + 8] = flipped[body + 8] == 'A' ? 'B' : 'A'; // a tag or a length of the DER changes
        std::string foreign = pem;
        // A character that base64 does not have.
        foreign[body + 3] = '*';
        // In turn: no closing line, four characters missing, a changed length or tag, a foreign
        // character, too much padding, nothing at all. Four characters are three whole bytes, so
        // the second is still valid base64 and only the DER inside is short.
        for (const std::string& damaged : {pem.substr(0, end), pem.substr(0, body) + pem.substr(body + 4), flipped,
                                           foreign, pem.substr(0, end - 6) + "====\n" + pem.substr(end), std::string()})
            EXPECT_FALSE(crypto_load_rsa_key(damaged)) << damaged;
    }

    // A key of 1,024 bits is well formed but too small, in either armour.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> small(EVP_RSA_gen(1024), EVP_PKEY_free);
    EXPECT_FALSE(crypto_load_rsa_key(pem_of(small.get(), true)));
    EXPECT_FALSE(crypto_load_rsa_key(pem_of(small.get(), false)));
}

TEST(DhGroup, AGeneratorFitsExactlyWhenItIsASquare) {
    const BigNumber p(safe_prime());
    // By Euler's criterion g is a square modulo p exactly when g^((p-1)/2) is 1. That is computed
    // here on its own for every generator allowed, from 2 to 7.
    for (int32_t g = 2; g <= 7; ++g)
        EXPECT_EQ(dh_group_is_safe(safe_prime(), g), BigNumber(g).power(p.halved(), p) == BigNumber(1)) << g;
    EXPECT_FALSE(dh_group_is_safe(safe_prime(), 1));
    EXPECT_FALSE(dh_group_is_safe(safe_prime(), 8));
}

/// The kept verdicts of earlier starts, sealed as the program seals them.
class KeptDhGroups : public testing::Test {
protected:
    // Verdicts are held in memory as well as in the file, and both must go, or a number tested
    // earlier would be answered without a test.
    KeptDhGroups() {
        store_key_close();
        guarded_file_delete("dh_groups.bin");
        dh_group_forget_verdicts();
    }
    ~KeptDhGroups() override {
        guarded_file_delete("dh_groups.bin");
        dh_group_forget_verdicts();
        store_key_close();
    }

    /// Odd, of 2,048 bits, and divisible by 3: anything but prime.
    static Bytes composite() {
        Bytes number = safe_prime();
        // A safe prime this large leaves 2 when divided by 3, so two less is a multiple of 3. The
        // last byte of this prime is 0xFF, so nothing has to be borrowed.
        number.back() -= 2;
        return number;
    }

    // Puts a number into the file as if an earlier start had found it safe, without any test. The
    // master key must be open, or there is nothing to seal with.
    static void keep_as_safe(const Bytes& prime) {
        const std::optional<Bytes> sealed = store_seal(prime);
        ASSERT_TRUE(sealed);
        ASSERT_TRUE(guarded_file_write("dh_groups.bin", *sealed));
    }
};

TEST_F(KeptDhGroups, ASafePrimeIsKeptForTheNextStart) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    EXPECT_TRUE(dh_group_is_safe(safe_prime(), 2));
    // 4 is a square modulo any odd prime, so the generator cannot be the reason for the refusal;
    // only the failed prime test can.
    EXPECT_FALSE(dh_group_is_safe(composite(), 4));

    const std::optional<Bytes> kept = read_file("dh_groups.bin", 4096);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(store_is_sealed(*kept));
    const std::optional<SecretBytes> opened = store_unseal(*kept);
    ASSERT_TRUE(opened);
    EXPECT_EQ(Bytes(opened->begin(), opened->end()), safe_prime()); // the safe one only, whole

    dh_group_forget_verdicts();
    EXPECT_TRUE(dh_group_is_safe(safe_prime(), 2));
}

TEST_F(KeptDhGroups, OnlyWhatOurOwnKeySealedIsTrusted) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    keep_as_safe(composite());
    // Clears what is held in memory, so that the next question has to go to the file.
    dh_group_forget_verdicts();
    EXPECT_TRUE(dh_group_is_safe(composite(), 4)); // taken as tested, which shows that the file is read

    Bytes other = composite();
    other[100] ^= 0x10;
    EXPECT_FALSE(dh_group_is_safe(other, 4)); // a prime that differs anywhere is tested

    // Under a new key the sealed file no longer opens, so the same number is tested after all and
    // fails.
    ASSERT_TRUE(store_key_reset());
    dh_group_forget_verdicts();
    EXPECT_FALSE(dh_group_is_safe(composite(), 4));
}

TEST_F(KeptDhGroups, NothingIsKeptWithoutTheMasterKey) {
    // The verdict itself needs no key; it is only not written down.
    EXPECT_TRUE(dh_group_is_safe(safe_prime(), 2));
    EXPECT_FALSE(guarded_file_exists("dh_groups.bin"));
}

class Srp : public testing::Test {
protected:
    // Stands before the parameters because members are initialised in this order, and the
    // parameters refer to these bytes. A later change to the prime is therefore seen through them.
    Bytes prime = safe_prime();
    SrpParameters parameters{bytes_of("first salt"), bytes_of("second salt"), 2, prime};
    SrpPasswordHash x;
    SrpCheck check;
};

TEST_F(Srp, HashesThePasswordLikeAnIndependentImplementation) {
    ASSERT_EQ(crypto_srp_password_hash("corvalen", parameters, x), SrpResult::ok);
    EXPECT_EQ(to_hex(x), "6c5ac801a49e18444bb6f566a321b61a14e028ef4831a58101fa415ec47cfc49");
}

TEST_F(Srp, AFreshProofConvincesTheHolderOfTheVerifier) {
    // Any x will do here, as this test plays the server itself and needs no password.
    ASSERT_TRUE(cv_random(x));
    Number2048 verifier;
    ASSERT_EQ(crypto_srp_verifier(x, parameters, verifier), SrpResult::ok);
    const BigNumber p(prime), g(2), v(verifier), b(random_bytes(256));
    const BigNumber k(crypto_sha256({prime, g.padded()}));
    // The server's value, k * v + g^b modulo p. The client has to take k * v away again, which
    // needs the x behind the verifier.
    const auto B = (k * v + g.power(b, p)).modulo(p).padded();

    ASSERT_EQ(crypto_srp_check(x, parameters, B, check), SrpResult::ok);
    const BigNumber u(crypto_sha256({check.A, B}));
    // The server's way to the shared secret, (A * v^u)^b. It equals the client's only if both used
    // the same x, so a matching M1 proves that.
    const BigNumber S = (BigNumber(check.A) * v.power(u, p)).modulo(p).power(b, p);
    Sha256Digest group;
    std::ranges::transform(crypto_sha256(prime), crypto_sha256(g.padded()), group.begin(), std::bit_xor());
    EXPECT_EQ(check.M1, crypto_sha256({group, crypto_sha256(parameters.salt1), crypto_sha256(parameters.salt2), check.A,
                                       B, crypto_sha256(S.padded())}));

    SrpCheck second;
    ASSERT_EQ(crypto_srp_check(x, parameters, B, second), SrpResult::ok);
    // A second proof for the same B must pick a new secret, which shows in a different A.
    EXPECT_NE(second.A, check.A);

    // With B = k v + 1 the shared secret would be 1, whatever the password.
    EXPECT_EQ(crypto_srp_check(x, parameters, (k * v + BigNumber(1)).modulo(p).padded(), check),
              SrpResult::server_value_refused);
}

TEST_F(Srp, RefusesBadServerValuesAndUnsafeGroups) {
    EXPECT_EQ(crypto_srp_check(x, parameters, {}, check), SrpResult::bad_arguments);
    // One byte longer than the 256 bytes of the prime, so it is refused for its length, before its
    // value matters.
    EXPECT_EQ(crypto_srp_check(x, parameters, Bytes(257, 1), check), SrpResult::bad_arguments);
    EXPECT_EQ(crypto_srp_check(x, parameters, Bytes{0}, check), SrpResult::server_value_refused);
    // The prime itself is 0 modulo p, just like the plain zero above, and both are refused as
    // values of the server.
    EXPECT_EQ(crypto_srp_check(x, parameters, prime, check), SrpResult::server_value_refused);

    // The group is no longer a safe prime, and the parameters see the change.
    prime[100] ^= 1;
    Number2048 verifier;
    // The server's value is shorter than the prime and not zero, so the refusal can only come from
    // the group.
    EXPECT_EQ(crypto_srp_check(x, parameters, Bytes(255, 7), check), SrpResult::bad_arguments);
    EXPECT_EQ(crypto_srp_verifier(x, parameters, verifier), SrpResult::bad_arguments);
}

} // namespace
