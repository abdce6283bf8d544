/*
 * Drives the worker's cloud password command against the local service. A test sends one operation
 * with its input as lines of text, waits for the done event that names the operation again, and
 * then, where one is due, for the state event with the account's password settings. The two are
 * separate events, so a state that a test leaves unread has to be taken before it looks for the
 * next. The last test encrypts a secret itself, to see that a password change carries it over.
 */
#include "base/bytes.h"
#include "localdc/world/world.h"
#include "support/worker/worker_test.h"
#include "worker/protocol/login.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

namespace {

using localdc::make;
using localdc::password_account;
using testing::IsEmpty;

class CloudPassword : public WorkerTest {
protected:
    // The done event has to name the operation that was sent. Its rc is left to the caller, since
    // several tests want a failure.
    Event run(PasswordOp operation, std::string_view lines = {}, bool with_email = false) {
        send(WCMD_CLOUD_PASSWORD, operation, with_email, lines);
        Event done = await(WEVT_PASSWORD_OP_DONE);
        EXPECT_EQ(static_cast<PasswordOp>(done.a), operation);
        return done;
    }

    /// The state that the operation posts.
    Event state_after(PasswordOp operation, std::string_view lines = {}) {
        const Event done = run(operation, lines);
        EXPECT_EQ(done.rc, 0) << done.text;
        return await(WEVT_PASSWORD_STATE);
    }
};

// Bits of the state event's a: 0 is an account without a password, 3 one with a password and a
// confirmed recovery address.
constexpr int32_t with_password = 1;
constexpr int32_t with_recovery = 2;

TEST_F(CloudPassword, IsSetWithAnEmailChangedAndRemoved) {
    log_in();
    EXPECT_EQ(state_after(PasswordOp::refresh).a, 0);

    // A change takes the present password, the new one, the hint and the e-mail, a line each. The
    // first is empty here because no password is set yet.
    const Event waiting = run(PasswordOp::change, "\nfirst\nmy hint\nrobin@example.org", true);
    EXPECT_EQ(std::tuple(waiting.rc, waiting.text, waiting.b), std::tuple(0, "U", 6));
    // The state's text has three fields with tabs between them: the hint, the address that waits
    // for its code, and the login e-mail.
    EXPECT_EQ(await(WEVT_PASSWORD_STATE).text, "my hint\tr****@example.org\t");
    EXPECT_EQ(run(PasswordOp::confirm_email, "000000").text, "CODE_INVALID");
    EXPECT_EQ(state_after(PasswordOp::confirm_email, localdc::email_code).a, with_password | with_recovery);

    // Without with_email the fourth line is not used: no address waits, and the empty hint leaves
    // just the two tabs.
    EXPECT_EQ(state_after(PasswordOp::change, "first\nsecond\n\nignored@example.org").text, "\t\t");
    const Event wrong = run(PasswordOp::check, "first");
    EXPECT_EQ(std::tuple(wrong.rc, wrong.text), std::tuple(API_ERR_RPC, "PASSWORD_HASH_INVALID"));
    EXPECT_THAT(take_all(WEVT_PASSWORD_STATE), IsEmpty());

    // An empty new password removes the present one, and the recovery bit goes with it.
    EXPECT_EQ(state_after(PasswordOp::change, "second\n\n\n").a, 0);
    EXPECT_THAT(status_log(), testing::Not(testing::HasSubstr("first")));
}

TEST_F(CloudPassword, TheRightPasswordDeclinesAPendingReset) {
    log_in(password_account.id);
    const Event requested = run(PasswordOp::reset);
    EXPECT_EQ(requested.text, "1");
    EXPECT_GT(static_cast<UnixTime>(requested.b), current_unix_seconds());
    // A pending reset shows as the same future time in b of both events; 0 means that none is
    // pending.
    EXPECT_EQ(await(WEVT_PASSWORD_STATE).b, requested.b);

    EXPECT_EQ(state_after(PasswordOp::check, localdc::cloud_password).b, 0);
}

TEST_F(CloudPassword, AMailedCodeRemovesAForgottenOne) {
    log_in(password_account.id);
    EXPECT_EQ(run(PasswordOp::request_recovery).text, "n***@example.org");
    EXPECT_NE(run(PasswordOp::check_recovery_code, "000000").rc, 0);
    EXPECT_EQ(run(PasswordOp::check_recovery_code, localdc::email_code).rc, 0);
    // The lines are the code, the new password and its hint. With the last two empty the password
    // is removed, not replaced.
    EXPECT_EQ(state_after(PasswordOp::recover, std::string(localdc::email_code) + "\n\n").a, 0);
}

TEST_F(CloudPassword, EmailsAreChangedThroughCodes) {
    log_in(password_account.id);
    EXPECT_EQ(run(PasswordOp::change_email, std::string(localdc::cloud_password) + "\nnew@example.org").text, "U");
    // Takes the state that the change posted, so that the next call reads its own.
    await(WEVT_PASSWORD_STATE);
    // The masked form keeps the first letter and puts a star for each further one before the @:
    // new becomes n**, me becomes m*.
    EXPECT_THAT(state_after(PasswordOp::resend_email).text, testing::HasSubstr("n**@example.org"));
    EXPECT_THAT(state_after(PasswordOp::cancel_email).text, testing::EndsWith("\t\t"));

    // A login e-mail is changed, not added.
    EXPECT_EQ(run(PasswordOp::send_login_email, "me@example.org").text, "EMAIL_NOT_SETUP");
    server.world()->users.at(password_account.id).password.login_email = "noor@example.org";
    const Event sent = run(PasswordOp::send_login_email, "me@example.org");
    EXPECT_EQ(std::tuple(sent.text, sent.b), std::tuple("m*@example.org", 6));
    EXPECT_THAT(state_after(PasswordOp::verify_login_email, localdc::email_code).text,
                testing::EndsWith("\tm*@example.org"));
}

TEST_F(CloudPassword, AnAbortOrCancelThatFailsIsReportedAsAFailure) {
    log_in(password_account.id);
    const std::pair<PasswordOp, std::string_view> calls[] = {
        {PasswordOp::cancel_email, "account.cancelPasswordEmail"},
        {PasswordOp::decline_reset, "account.declinePasswordReset"},
    };
    for (const auto& [operation, method] : calls) {
        // The error's name has to reach the done event, and no state may follow it, as that would
        // look like a success.
        server.fail_next(method, {400, "EMAIL_HASH_EXPIRED"});
        const Event failed = run(operation);
        EXPECT_EQ(std::tuple(failed.rc, failed.text), std::tuple(API_ERR_RPC, "EMAIL_HASH_EXPIRED")) << method;
        EXPECT_THAT(take_all(WEVT_PASSWORD_STATE), IsEmpty());
    }
}

TEST_F(CloudPassword, FailsWithoutAConnectionOrAnOperation) {
    start_worker();
    EXPECT_EQ(run(PasswordOp::refresh).rc, API_ERR_TRANSPORT);
    stop_worker();
    log_in();
    EXPECT_EQ(run(PasswordOp{15}).rc, API_ERR_UNEXPECTED);
}

/// AES-256-CBC under the key that the service's rules derive from a password.
std::string secret_cipher(const std::string& input, std::string_view password, const std::string& salt, bool encrypt) {
    // The derived 64 bytes hold the AES key in the first 32 and the initial vector in the next 16;
    // the rest is not used.
    std::array<uint8_t, 64> key{};
    PKCS5_PBKDF2_HMAC(password.data(), password.size(), bytes_of(salt).data(), salt.size(), 100'000, EVP_sha512(),
                      key.size(), key.data());
    const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> cipher(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_CipherInit(cipher.get(), EVP_aes_256_cbc(), key.data(), key.data() + 32, encrypt);
    // EVP_Cipher adds no padding, so the input must be whole blocks of 16 bytes. The secret has
    // 32, and so has its cipher text.
    Bytes output(input.size());
    EVP_Cipher(cipher.get(), output.data(), bytes_of(input).data(), input.size());
    return std::string(text_of(output));
}

TEST_F(CloudPassword, TheSecretOfIdentityDocumentsMovesToTheNewPassword) {
    const std::string secret = std::string(31, '\x01') + '\xD0'; // The bytes add up to 239.
    std::array<uint8_t, 32> digest{};
    SHA256(bytes_of(secret).data(), secret.size(), digest.data());
    const auto offer_secret = [&](int64_t id) {
        const localdc::Json settings =
            make("secureSecretSettings",
                 {{"secure_algo", make("securePasswordKdfAlgoPBKDF2HMACSHA512iter100000", {{"salt", "old"}})},
                  {"secure_secret", secret_cipher(secret, localdc::cloud_password, "old", true)},
                  {"secure_secret_id", id}});
        server.answer("account.getPasswordSettings", make("account.passwordSettings", {{"secure_settings", settings}}));
    };
    const std::string lines = std::string(localdc::cloud_password) + "\nnext\n\n";
    log_in(password_account.id);

    // The id does not match the secret's hash, so the change stops before any update is sent.
    offer_secret(1);
    EXPECT_EQ(run(PasswordOp::change, lines).text, "SUGGEST_SECRET_RESET");
    EXPECT_THAT(server.requests("account.updatePasswordSettings"), IsEmpty());

    // The matching id is the first eight bytes of the secret's SHA-256, read as little-endian.
    offer_secret(load_le<int64_t>(digest));
    EXPECT_EQ(run(PasswordOp::change, lines).rc, 0);
    const localdc::Json sent =
        server.last_request("account.updatePasswordSettings")["new_settings"]["new_secure_settings"];
    // Decrypting with the new password and the salt that was sent must give the same secret. Its
    // id stays, as it depends on the secret alone.
    EXPECT_EQ(secret_cipher(sent["secure_secret"], "next", sent["secure_algo"]["salt"], false), secret);
    EXPECT_EQ(sent["secure_secret_id"], load_le<int64_t>(digest));
}

} // namespace
