// The cloud password: SRP, changing it, and the ways back in when it is forgotten.

#include "localdc/methods/login.h"
#include "localdc/mtproto/crypto.h"

namespace localdc {
namespace {

// Any other constructor name in a client's new_algo is taken by set_password as a wish to have no
// password.
constexpr std::string_view srp_algorithm = "passwordKdfAlgoSHA256SHA256PBKDF2HMACSHA512iter100000SHA256ModPow";
constexpr int kdf_iterations = 100000;
// In seconds, 604800. Both the forgotten-password reset and the deletion of a protected account in
// use wait this long.
constexpr int32_t reset_delay = 7 * 24 * 3600;
constexpr int32_t reset_retry_delay = 24 * 3600;
constexpr int32_t max_tmp_password_period = 24 * 3600;
// The bytes a client adds to salt1: 8 of ours plus 32 of its own make the 40 that set_password
// demands.
constexpr size_t client_salt_size = 32;
/// Wrong passwords in a row before the settings are not checked for a while.
constexpr int wrong_passwords_allowed = 5;
constexpr int32_t wrong_password_wait = 60;

// Here salt1 is only the server's part. A client that sets a password extends it, while the
// default password is hashed with it as it stands.
Json new_algorithm() {
    return make(srp_algorithm,
                {{"salt1", "localdc1"}, {"salt2", "localdc-second-2"}, {"g", dh_generator}, {"p", dh_prime().bytes()}});
}

// The number form of a SHA-256 digest, as the SRP multiplier k, the scrambler u and the private
// key x need it.
BigNumber hash_number(const std::string& data) {
    return BigNumber::from_bytes(sha256(data));
}

// Returns v = g^x mod p. It is derived from cloud_password only while the stored verifier is
// empty, and then kept, because 100000 rounds of PBKDF2 are slow. A password set by a client
// already has its verifier, so its text is not needed. The algorithm must not be null, or the
// lookups of the salts throw.
BigNumber verifier_of(Password& password) {
    if (password.verifier.empty()) {
        const std::string salt1 = password.algorithm.at("salt1");
        const std::string salt2 = password.algorithm.at("salt2");
        // The nesting and the order of the salts are part of the named algorithm. The client does
        // the same steps, so a change here makes the right password fail.
        const std::string first = sha256(salt2 + sha256(salt1 + std::string(cloud_password) + salt1) + salt2);
        const BigNumber x = hash_number(salt2 + pbkdf2_sha512(first, salt1, kdf_iterations) + salt2);
        password.verifier = BigNumber(dh_generator).power(x, dh_prime()).bytes(dh_size);
    }
    return BigNumber::from_bytes(password.verifier);
}

/// The account whose password the call is about: the one logged in, or the one about to be.
User& account_of(Call& call) {
    // A login that still waits for its password has no user yet, so the call falls back on
    // awaiting_password. With neither there is no account to speak of, and the call ends in a 401.
    const Id user = call.user != 0 ? call.user : call.login().awaiting_password;
    if (user == 0)
        refuse("AUTH_KEY_UNREGISTERED", 401);
    return call.world.users.at(user);
}

// Keeps the first letter and everything from the '@' on, with a star for each character between:
// an '@' at index 4 gives one letter and three stars. The '@' must exist and not come first, since
// at - 1 is unsigned; checked_email ensures this for addresses from clients.
std::string pattern_of(const std::string& email) {
    const size_t at = email.find('@');
    return email.substr(0, 1) + std::string(at - 1, '*') + email.substr(at);
}

std::string checked_email(const Json& address) {
    const std::string email = address;
    if (email.find('@') == std::string::npos || email.starts_with('@') || email.ends_with('@'))
        refuse("EMAIL_INVALID");
    return email;
}

void check_email_code(const Json& code) {
    if (code != email_code)
        refuse("CODE_INVALID");
}

// Makes the server's half of SRP, B = (k*v + g^b) mod p, and keeps b, B and the id with the login
// for check_proof. Each call replaces the challenge before it, so only the latest answer to
// account.getPassword can be used for a proof.
void add_challenge(Call& call, Password& password, Json& answer) {
    const BigNumber g = dh_generator;
    // k is a hash of bytes, not of numbers, so g must be written at the full width of dh_size just
    // as the client writes it.
    const BigNumber k = hash_number(dh_prime().bytes() + g.bytes(dh_size));
    const std::string secret = random_bytes(dh_size);
    const BigNumber g_b = g.power(BigNumber::from_bytes(secret), dh_prime());
    answer["srp_B"] = ((k * verifier_of(password) + g_b) % dh_prime()).bytes(dh_size);
    answer["srp_id"] = static_cast<int64_t>(random_long());
    call.login().pending["srp"] = {{"id", answer["srp_id"]}, {"B", answer["srp_B"]}, {"secret", secret}};
}

// Returns quietly when the proof holds and throws otherwise, so callers may act right after it. An
// account without a password accepts only the empty proof.
void check_proof(Call& call, Password& password) {
    const Json& proof = call["password"];
    // Refuses both mismatches: an empty proof for an account with a password, and a real proof for
    // one without.
    if (password.algorithm.is_null() != (name_of(proof) == "inputCheckPasswordEmpty"))
        refuse("PASSWORD_HASH_INVALID");
    if (password.algorithm.is_null())
        return;
    // The challenge is taken out before it is checked, so it serves for one attempt, right or
    // wrong. The next attempt needs a new account.getPassword.
    const Json challenge = std::exchange(call.login().pending["srp"], nullptr);
    if (challenge.is_null() || challenge["id"] != proof["srp_id"])
        refuse("SRP_ID_INVALID");
    // If A were a multiple of p, base and the shared secret would be 0 whatever the password, so A
    // is screened before it is used.
    const BigNumber a = BigNumber::from_bytes(proof["A"].get<std::string>());
    if (!is_safe_public_value(a))
        refuse("SRP_A_INVALID");

    // A is written anew at full width, as B was, because both u and M1 are hashes over these exact
    // bytes.
    const std::string a_and_b = a.bytes(dh_size) + challenge["B"].get<std::string>();
    // With A = g^a and v = g^x, base is g^(a + u*x). Raised to the secret b it gives the same
    // number that the client gets from B, but only if the client knew x.
    const BigNumber base = a * verifier_of(password).power(hash_number(a_and_b), dh_prime()) % dh_prime();
    const BigNumber shared = base.power(BigNumber::from_bytes(challenge["secret"].get<std::string>()), dh_prime());
    const std::string group = xor_bytes(sha256(dh_prime().bytes()), sha256(BigNumber(dh_generator).bytes(dh_size)));
    const std::string salts =
        sha256(password.algorithm["salt1"].get<std::string>()) + sha256(password.algorithm["salt2"].get<std::string>());
    // M1 is the hash of H(p) xor H(g), H(salt1), H(salt2), A, B and H(S), in this order.
    if (proof["M1"] != sha256(group + salts + a_and_b + sha256(shared.bytes(dh_size))))
        refuse("PASSWORD_HASH_INVALID");
}

void remove_password(Password& password) {
    // Every field but the login e-mail returns to its default, so the hint, the recovery address,
    // and the dates of a reset go too.
    password = {.login_email = password.login_email};
}

// Checks everything before the first assignment, so a refusal leaves the old password working. The
// client sends the finished verifier, and the password itself does not reach the server.
void set_password(Password& password, const Json& settings) {
    const Json& algorithm = settings.at("new_algo");
    if (name_of(algorithm) != srp_algorithm)
        return remove_password(password);

    // The client must take the offered algorithm as it is, but for its own bytes at the end of the first salt.
    Json offered = new_algorithm();
    const std::string our_salt = offered["salt1"];
    const std::string salt = algorithm["salt1"];
    // With the client's salt1 copied in, one comparison covers g, p and salt2, and salt1 is then
    // judged by its prefix and length alone.
    offered["salt1"] = salt;
    if (algorithm != offered || !salt.starts_with(our_salt) || salt.size() != our_salt.size() + client_salt_size)
        refuse("NEW_SALT_INVALID");
    if (settings["new_password_hash"].get<std::string>().size() != dh_size)
        refuse("NEW_SETTINGS_INVALID");
    password.algorithm = algorithm;
    password.verifier = settings["new_password_hash"];
    password.hint = settings["hint"];
}

// The first step of each proof: it hands out the current algorithm with a fresh challenge. An
// account without a password gets neither, only the algorithm to set one with.
Json get_password(Call& call) {
    Password& password = account_of(call).password;
    Json answer =
        make("account.password",
             {{"new_algo", new_algorithm()},
              {"new_secure_algo", make("securePasswordKdfAlgoPBKDF2HMACSHA512iter100000", {{"salt", "localdc3"}})},
              {"secure_random", random_bytes(256)},
              {"has_recovery", !password.email.empty()}});
    if (!password.algorithm.is_null()) {
        answer["current_algo"] = password.algorithm;
        add_challenge(call, password, answer);
    }
    if (!password.hint.empty())
        answer["hint"] = password.hint;
    if (!password.unconfirmed_email.empty())
        answer["email_unconfirmed_pattern"] = pattern_of(password.unconfirmed_email);
    if (!password.login_email.empty())
        answer["login_email_pattern"] = pattern_of(password.login_email);
    if (password.reset_date != 0)
        answer["pending_reset_date"] = password.reset_date;
    return answer;
}

Json check_password(Call& call) {
    User& user = account_of(call);
    check_proof(call, user.password);
    return authorize(call, user.id);
}

/// A proof for the account's settings; after a few wrong ones in a row the account has to wait before the next.
void check_settings_proof(Call& call, Password& password) {
    // The count and the wait are kept in the pending state of this login.
    Json& pending = call.login().pending;
    // If the fifth wrong proof comes at 1000, the wait lasts until 1060: a call at 1020 gets
    // FLOOD_WAIT_40, and one at 1060 is checked again.
    const int32_t until = pending.value("password_wait_until", 0);
    if (call.world.now() < until)
        refuse("FLOOD_WAIT_" + std::to_string(until - call.world.now()), 420);
    try {
        check_proof(call, password);
    } catch (const RpcError& error) {
        // Only a wrong password counts. A stale challenge or a bad A says nothing about the
        // password.
        if (error.message == "PASSWORD_HASH_INVALID") {
            const int wrong = pending.value("wrong_passwords", 0) + 1;
            pending["wrong_passwords"] = wrong;
            if (wrong >= wrong_passwords_allowed) {
                // The count starts over, so five more attempts are open after the wait.
                pending["wrong_passwords"] = 0;
                pending["password_wait_until"] = call.world.now() + wrong_password_wait;
            }
        }
        throw;
    }
    pending["wrong_passwords"] = 0;
}

Json get_password_settings(Call& call) {
    Password& password = call.me().password;
    check_settings_proof(call, password);
    return make("account.passwordSettings", {{"email", password.email.empty() ? Json() : Json(password.email)}});
}

// The proof comes first, then the address is checked, and only then is anything changed, so a
// malformed address does not leave a half-made update.
Json update_password_settings(Call& call) {
    Password& password = call.me().password;
    check_proof(call, password);
    const Json& settings = call["new_settings"];
    const std::string email = settings.value("email", "").empty() ? "" : checked_email(settings["email"]);
    if (has(settings, "new_algo"))
        set_password(password, settings);
    // A missing e-mail leaves the recovery address alone, while one sent empty removes it.
    if (email.empty()) {
        if (has(settings, "email"))
            password.email.clear();
        return true;
    }
    // The new address waits for its code beside the confirmed one. The error that follows asks the
    // client for that code and does not undo the password set above.
    password.unconfirmed_email = email;
    refuse("EMAIL_UNCONFIRMED_" + std::to_string(email_code.size()));
}

// Only tells whether an address is waiting. confirm_password_email uses it as its own first check.
Json resend_password_email(Call& call) {
    if (call.me().password.unconfirmed_email.empty())
        refuse("EMAIL_HASH_EXPIRED");
    return true;
}

Json confirm_password_email(Call& call) {
    resend_password_email(call);
    check_email_code(call["code"]);
    // Moves the address and empties its waiting place in one step, so a second confirmation is
    // refused.
    call.me().password.email = std::exchange(call.me().password.unconfirmed_email, {});
    return true;
}

Json cancel_password_email(Call& call) {
    call.me().password.unconfirmed_email.clear();
    return true;
}

// Marks this login as recovering. Both checking the code and recovering depend on that mark.
Json request_password_recovery(Call& call) {
    const Password& password = account_of(call).password;
    if (password.email.empty())
        refuse("PASSWORD_RECOVERY_NA");
    call.login().pending["recovery"] = true;
    return make("auth.passwordRecovery", {{"email_pattern", pattern_of(password.email)}});
}

Json check_recovery_password(Call& call) {
    if (!has(call.login().pending, "recovery"))
        refuse("PASSWORD_RECOVERY_EXPIRED");
    // A wrong code is an answer of false, not an error; recover_password turns it into one.
    return call["code"] == email_code;
}

// The e-mailed code stands in for the SRP proof. Without a new_algo the password is removed;
// either way the login is then authorized, unless set_password refuses first.
Json recover_password(Call& call) {
    User& user = account_of(call);
    if (check_recovery_password(call) == false)
        refuse("CODE_INVALID");
    if (has(call["new_settings"], "new_algo"))
        set_password(user.password, call["new_settings"]);
    else
        remove_password(user.password);
    return authorize(call, user.id);
}

// One method starts the reset, reports on it and completes it, depending on when it is called. A
// first call at time t sets the date to t + 604800, calls before that repeat the same date, and
// the first call from then on removes the password.
Json reset_password(Call& call) {
    Password& password = call.me().password;
    if (password.algorithm.is_null())
        refuse("PASSWORD_EMPTY");
    // A reset declined at time d cannot be requested again before d + 86400. A reset_declined of 0
    // means none was declined.
    const int32_t retry_date = password.reset_declined + reset_retry_delay;
    if (password.reset_date == 0 && password.reset_declined != 0 && call.world.now() < retry_date)
        return make("account.resetPasswordFailedWait", {{"retry_date", retry_date}});
    if (password.reset_date == 0)
        password.reset_date = call.world.now() + reset_delay;
    if (call.world.now() < password.reset_date)
        return make("account.resetPasswordRequestedWait", {{"until_date", password.reset_date}});
    remove_password(password);
    return make("account.resetPasswordOk");
}

Json decline_password_reset(Call& call) {
    Password& password = call.me().password;
    // Cancels the reset and learns in the same step whether there was one.
    if (std::exchange(password.reset_date, 0) == 0)
        refuse("RESET_REQUEST_MISSING");
    password.reset_declined = call.world.now();
    return true;
}

Json send_verify_email_code(Call& call) {
    // A login e-mail can only be changed once there is one.
    if (name_of(call["purpose"]) == "emailVerifyPurposeLoginChange" && call.me().password.login_email.empty())
        refuse("EMAIL_NOT_SETUP");
    // checked_email throws before the assignment, so a bad address leaves an earlier waiting one
    // in place.
    const std::string& email = call.me().password.unconfirmed_login_email = checked_email(call["email"]);
    return make("account.sentEmailCode", {{"email_pattern", pattern_of(email)}, {"length", email_code.size()}});
}

Json verify_email(Call& call) {
    Password& password = call.me().password;
    if (password.unconfirmed_login_email.empty())
        refuse("EMAIL_VERIFY_EXPIRED");
    check_email_code(call["verification"].value("code", ""));
    // One address logs in one account.
    for (const auto& [id, user] : call.world.users) {
        // The account itself is skipped, so it may verify the address it already has.
        if (id != call.user && user.password.login_email == password.unconfirmed_login_email)
            refuse("EMAIL_NOT_ALLOWED");
    }
    password.login_email = std::exchange(password.unconfirmed_login_email, {});
    return make("account.emailVerified", {{"email", password.login_email}});
}

Json get_tmp_password(Call& call) {
    if (call.number("period") < 1 || call.number("period") > max_tmp_password_period)
        refuse("TMP_PASSWORD_PERIOD_INVALID");
    // Guessed at no faster than the account's settings.
    check_settings_proof(call, call.me().password);
    const std::string password = random_bytes(32);
    // Kept as hex because JSON text cannot hold arbitrary bytes. check_credentials converts the
    // client's bytes the same way. There is one slot, so a new temporary password replaces the
    // last.
    call.me().settings["tmp_password"] = to_hex(password); // what a saved card is paid with
    return make("account.tmpPassword",
                {{"tmp_password", password}, {"valid_until", call.world.now() + call.number("period")}});
}

/// An account that is protected by a password and still signed in somewhere is not deleted at once by someone who
/// could not give the password: it goes a week after the first request, so that its user can stop it meanwhile.
void wait_while_in_use(Call& call, User& user) {
    if (call.user != 0 || user.password.algorithm.is_null())
        return;
    const bool in_use =
        std::ranges::any_of(call.world.logins, [&](const auto& entry) { return entry.second.user == user.id; });
    if (!in_use)
        return;
    // The date is set by the first request and kept in the settings, so asking again does not
    // postpone it. That first request is refused with 2FA_CONFIRM_WAIT_604800.
    Json& due = user.settings["deletion_due"];
    if (due.is_null())
        due = call.world.now() + reset_delay;
    const int32_t left = due.get<int32_t>() - call.world.now();
    if (left > 0)
        refuse("2FA_CONFIRM_WAIT_" + std::to_string(left), 420);
}

// The user's record stays in the world with an emptied profile, so its id still resolves. The
// phone has to be read before the profile is overwritten.
Json delete_account(Call& call) {
    User& user = account_of(call);
    wait_while_in_use(call, user);
    // The number may sign up again, though not over and over.
    user.settings["deleted_phone"] = digits_of(user.profile.value("phone", ""));
    user.settings["deleted_at"] = call.world.now();
    user.profile = {{"deleted", true}};
    user.photo = 0;
    // Ends the logins still waiting for this account's password as well, since they could
    // otherwise go on to sign in to it.
    end_logins(call.world, [&](uint64_t, const Login& login) {
        return login.user == user.id || login.awaiting_password == user.id;
    });
    return true;
}

// Methods open to anyone find their account through account_of or the login's pending state; the
// others rely on call.me().
constexpr Method methods[] = {
    {"account.getPassword", get_password, Access::anyone},
    {"auth.checkPassword", check_password, Access::anyone},
    {"auth.requestPasswordRecovery", request_password_recovery, Access::anyone},
    {"auth.checkRecoveryPassword", check_recovery_password, Access::anyone},
    {"auth.recoverPassword", recover_password, Access::anyone},
    {"account.deleteAccount", delete_account, Access::anyone},
    {"account.getPasswordSettings", get_password_settings},
    {"account.updatePasswordSettings", update_password_settings},
    {"account.confirmPasswordEmail", confirm_password_email},
    {"account.resendPasswordEmail", resend_password_email},
    {"account.cancelPasswordEmail", cancel_password_email},
    {"account.resetPassword", reset_password},
    {"account.declinePasswordReset", decline_password_reset},
    {"account.sendVerifyEmailCode", send_verify_email_code},
    {"account.verifyEmail", verify_email},
    {"account.getTmpPassword", get_tmp_password},
};

} // namespace

// The verifier is left empty on purpose: verifier_of fills it from cloud_password at the first
// challenge.
void set_default_password(User& user) {
    user.password = {.algorithm = new_algorithm(), .hint = "this program's name", .email = "noor@example.org"};
}

Methods password_methods() {
    return methods;
}

} // namespace localdc
