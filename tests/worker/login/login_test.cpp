/*
 * Takes the worker through its login, from the phone number to the first chat list, against the
 * local service. The fixture starts a worker with a key but no login and waits until it asks for
 * one, so that a test begins at the phone step. From there a test sends commands and waits for the
 * event of the next step: code, password, recovery, sign-up or QR token. The connected event ends
 * both outcomes, with rc 0 for a login and a reason for a session that failed.
 */
#include "base/ascii.h"
#include "localdc/world/world.h"
#include "platform/system/files.h"
#include "support/service/login_link.h"
#include "support/worker/worker_test.h"
#include "worker/protocol/login.h"
#include "worker/session/keep_alive.h"

namespace {

using localdc::first_account;
using localdc::password_account;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class Login : public WorkerTest {
protected:
    /// An unused key spares the key exchange.
    Login() {
        // The key has to be stored before the worker starts, or the worker would not find it.
        store_login(0);
        start_worker();
        restart_login();
    }

    // Also needed after a failure, which ends the session: a new one has to be started before the
    // next phone number.
    void restart_login() {
        send(WCMD_SESSION_START);
        await(WEVT_LOGIN_REQUIRED);
    }

    Event request_code(std::string_view phone) {
        send_text(WCMD_SEND_CODE, phone);
        return await(WEVT_CODE_SENT);
    }

    // Does not wait for the outcome, as that depends on the account: a login, a password step, a
    // sign-up or a refusal.
    void enter_code(std::string_view phone) {
        request_code(phone);
        send_text(WCMD_SIGN_IN, localdc::login_code);
    }

    Event reach_password_step() {
        enter_code(password_account.phone);
        return await(WEVT_PASSWORD_HINT);
    }

    // The 1 starts the QR login, a 0 cancels it. The service is then told that the user's other
    // device accepted the token.
    void scan_qr_code(localdc::Id user) {
        send(WCMD_QR_LOGIN, 1);
        server.accept_login_token(user, login_token_of(await(WEVT_QR_TOKEN).text));
    }

    RecoveryStep recovery_step(WorkerCode code, std::string_view text = {}) {
        send_text(code, text);
        return static_cast<RecoveryStep>(await(WEVT_RECOVERY).a);
    }

    SessionFailure failure() { return static_cast<SessionFailure>(await(WEVT_CONNECTED).rc); }

    /// Also that the login state is left, in which a code could be asked for.
    void expect_logged_in() {
        // Once logged in, the worker turns a request for a code away with a status line, which is
        // awaited here as the proof.
        EXPECT_EQ(await(WEVT_CONNECTED).rc, 0) << status_log();
        send_text(WCMD_SEND_CODE, first_account.phone);
        await_status("phone: unerwarteter Zustand");
    }

    void expect_never_repeated(std::string_view secret) {
        settle();
        for (const Event& command : returned_commands())
            EXPECT_EQ(command.text, "");
        // The line about the loaded chat list shows that the log was really read; without it, the
        // check for the secret would also pass on an empty log.
        const Bytes log = read_file("T:Corvalen.log", 1 << 20).value();
        EXPECT_THAT(text_of(log), HasSubstr("Dialoge geladen"));
        EXPECT_THAT(text_of(log), Not(HasSubstr(std::string(secret))));
    }
};

TEST_F(Login, ByCodeWithAMigrationAndAWrongCodeAndThenARestart) {
    // The worker begins at DC2, so the service has to send it on before a code can go out.
    server.world()->users.at(first_account.id).home_dc = 4;
    const Event sent = request_code(first_account.phone);
    EXPECT_EQ(static_cast<CodeType>(sent.a), CodeType::app);
    EXPECT_EQ(sent.b, 5);
    await_status("Wechsel von DC2 zu DC4");

    send_text(WCMD_SIGN_IN, "99999");
    // A wrong code comes back as another code event with the error in its text. The code step
    // stays open, so the right code needs no new request.
    EXPECT_EQ(await(WEVT_CODE_SENT).text, "PHONE_CODE_INVALID");
    send_text(WCMD_SIGN_IN, localdc::login_code);
    expect_logged_in();
    expect_never_repeated(localdc::login_code);

    stop_worker();
    start_worker();
    // The stored login is enough now: no phone number or code is sent, and the chat list is asked
    // for at DC4 at once.
    send(WCMD_SESSION_START);
    expect_logged_in();
    EXPECT_EQ(server.requests("messages.getDialogs").back().dc, 4);
}

/// The first chat list after a login is lost with its connection: the login is kept, and the next connection
/// resumes it and brings the list, also when the disk could not take the login's new key.
TEST_F(Login, AChatListLostRightAfterTheLoginComesOnTheNextConnection) {
    server.world()->users.at(first_account.id).home_dc = 4; // a new key, at the switch
    for (const bool disk_full : {false, true}) {
        SCOPED_TRACE(disk_full);
        std::optional<FullDisk> full;
        if (disk_full)
            full.emplace("");
        server.mishandle_next("messages.getDialogs", localdc::Mishap::drop_after);
        enter_code(first_account.phone);
        EXPECT_EQ(failure(), SessionFailure::chat_list_lost);
        // Moves the clock on so that the worker connects again; no command asks for it.
        clock.advance(keep_alive_period);
        expect_logged_in();
        EXPECT_EQ(server.requests("messages.getDialogs").back().dc, 4);
        // The disk must take files again before the login is overwritten. The stored key without a
        // user then puts the next round back at the phone step.
        full.reset();
        stop_worker();
        store_login(0);
        start_worker();
        restart_login();
    }
}

TEST_F(Login, ThePhonePageGetsTheCallingCodes) {
    EXPECT_THAT(await(WEVT_COUNTRY_TEXT).record<std::string>(), Not(IsEmpty()));
}

TEST_F(Login, RefusalsLeadBackToThePhoneStep) {
    send_text(WCMD_SEND_CODE, "+1");
    EXPECT_EQ(await(WEVT_LOGIN_REQUIRED).text, "PHONE_NUMBER_INVALID");

    server.fail_next("auth.signIn", {400, "PHONE_CODE_EXPIRED"});
    enter_code(first_account.phone);
    // Unlike a wrong code, an expired one leads back to the phone step, so a code sent afterwards
    // is out of place.
    EXPECT_EQ(await(WEVT_LOGIN_REQUIRED).text, "PHONE_CODE_EXPIRED");
    send_text(WCMD_SIGN_IN, localdc::login_code);
    await_status("code: unerwarteter Zustand");
}

TEST_F(Login, EmptyInputAndALostConnectionEndTheSession) {
    send_text(WCMD_SEND_CODE, "");
    EXPECT_EQ(failure(), SessionFailure::empty_phone);

    restart_login();
    request_code(first_account.phone);
    send_text(WCMD_SIGN_IN, "");
    EXPECT_EQ(failure(), SessionFailure::empty_code);

    restart_login();
    // The connection goes before the service has dealt with the sign-in, so no answer tells
    // whether the code was right.
    server.mishandle_next("auth.signIn", localdc::Mishap::drop_before);
    enter_code(first_account.phone);
    EXPECT_EQ(failure(), SessionFailure::sign_in);

    restart_login();
    send(WCMD_QR_LOGIN, 1);
    await(WEVT_QR_TOKEN);
    server.drop_connections();
    EXPECT_EQ(failure(), SessionFailure::lost_during_login);
}

TEST_F(Login, ACodeCanBeSentAgain) {
    request_code(first_account.phone);
    send(WCMD_RESEND_CODE);
    const Event by_sms = await(WEVT_CODE_SENT);
    // The flag is a bit beside the code type in a, so the type has to be read without it.
    EXPECT_EQ(by_sms.a, to_underlying(CodeType::sms) | code_was_resent);
    EXPECT_EQ(by_sms.rc, 60);

    server.fail_next("auth.resendCode", {406, "SEND_CODE_UNAVAILABLE"});
    send(WCMD_RESEND_CODE);
    const Event refused = await(WEVT_CODE_SENT);
    // A refused resend is still marked as one but brings no error text, and the code sent before
    // stays good.
    EXPECT_TRUE(refused.a & code_was_resent);
    EXPECT_EQ(refused.text, "");

    send_text(WCMD_SIGN_IN, localdc::login_code);
    expect_logged_in();
}

TEST_F(Login, BySignUp) {
    enter_code("+15550199");
    EXPECT_THAT(await(WEVT_SIGNUP_REQUIRED).record<std::string>(), HasSubstr("local service"));

    // The text is the first name, a line break and the last name. An empty first name is refused,
    // and the prompt comes again with the error.
    send_text(WCMD_SIGN_UP, "\nNobody");
    const Event refused = await(WEVT_SIGNUP_REQUIRED);
    EXPECT_EQ(static_cast<SignupPrompt>(refused.a), SignupPrompt::failed);
    EXPECT_EQ(refused.text, "FIRSTNAME_INVALID");

    // Commands carry Latin-1: the byte EB is ë and has to reach the service as UTF-8.
    send_text(WCMD_SIGN_UP, "Zo\xEB\nLane");
    expect_logged_in();
    EXPECT_EQ(server.last_request("auth.signUp")["first_name"], "Zoë");
    EXPECT_EQ(server.last_request("auth.signUp")["last_name"], "Lane");
}

TEST_F(Login, ByCloudPassword) {
    const Event first = reach_password_step();
    EXPECT_EQ(first.text, "this program's name");
    EXPECT_EQ(std::pair(first.a, first.b), std::pair(0, to_underlying(PasswordHintFlag::has_recovery)));

    send_text(WCMD_CHECK_PASSWORD, "a guess");
    // The hint event's a counts the wrong passwords so far: 0 at first, 1 after this guess.
    EXPECT_EQ(await(WEVT_PASSWORD_HINT).a, 1);
    send_text(WCMD_CHECK_PASSWORD, localdc::cloud_password);
    expect_logged_in();
    expect_never_repeated("a guess");
}

TEST_F(Login, ByRecoveryWithANewPassword) {
    reach_password_step();
    // No recovery has been asked for yet, so even the right code counts as expired.
    EXPECT_EQ(recovery_step(WCMD_RECOVERY_CODE, localdc::email_code), RecoveryStep::expired);
    send(WCMD_PASSWORD_RECOVERY);
    EXPECT_EQ(await(WEVT_RECOVERY).text, "n***@example.org");
    EXPECT_EQ(recovery_step(WCMD_RECOVERY_CODE, "000000"), RecoveryStep::failed);
    EXPECT_EQ(recovery_step(WCMD_RECOVERY_CODE, localdc::email_code), RecoveryStep::code_accepted);

    send_text(WCMD_RECOVER_PASSWORD, "gr\xFCn\na colour");
    expect_logged_in();
    expect_never_repeated(localdc::email_code);
    EXPECT_EQ(server.world()->users.at(password_account.id).password.hint, "a colour");
    // The same Latin-1 bytes must pass as the password, which shows that setting and checking it
    // convert the ü alike.
    send(WCMD_CLOUD_PASSWORD, PasswordOp::check, 0, "gr\xFCn");
    EXPECT_EQ(await(WEVT_PASSWORD_OP_DONE).rc, 0);
}

TEST_F(Login, ResettingTheAccountLeadsToASignUpOnlyAfterACode) {
    server.answer("account.deleteAccount", true);
    // A QR login has sent no phone code. The reset is done, but b is 0 and no sign-up can follow;
    // after a code b is 1.
    scan_qr_code(password_account.id);
    await(WEVT_PASSWORD_HINT);
    send(WCMD_RESET_ACCOUNT);
    EXPECT_EQ(await(WEVT_RECOVERY).b, 0);
    EXPECT_THAT(take_all(WEVT_SIGNUP_REQUIRED), IsEmpty());

    reach_password_step();
    // A refused reset leaves the password step open, so the same command can be sent again.
    server.fail_next("account.deleteAccount", {420, "2FA_CONFIRM_WAIT_600"});
    send(WCMD_RESET_ACCOUNT);
    EXPECT_EQ(await(WEVT_RECOVERY).text, "2FA_CONFIRM_WAIT_600");
    send(WCMD_RESET_ACCOUNT);
    EXPECT_EQ(await(WEVT_RECOVERY).b, 1);
    await(WEVT_SIGNUP_REQUIRED);
}

TEST_F(Login, ByQrCodeThatIsRenewedWhenItExpires) {
    send(WCMD_QR_LOGIN, 1);
    const std::string first = await(WEVT_QR_TOKEN).text;
    // Lets the worker finish with the first token before the clock moves, so that the 30 seconds
    // count from there.
    settle();
    clock.advance(30s);
    const std::string second = await(WEVT_QR_TOKEN).text;
    EXPECT_NE(first, second);

    server.accept_login_token(first_account.id, login_token_of(second));
    expect_logged_in();
}

TEST_F(Login, ByQrCodeOfAnAccountOnAnotherDataCentre) {
    server.world()->users.at(first_account.id).home_dc = 5;
    scan_qr_code(first_account.id);
    expect_logged_in();
    // The token is shown by one data centre but has to be redeemed at the account's own.
    EXPECT_EQ(server.requests("auth.importLoginToken").at(0).dc, 5);
}

TEST_F(Login, ACancelledQrLoginStopsRenewing) {
    send(WCMD_QR_LOGIN, 1);
    await(WEVT_QR_TOKEN);
    send(WCMD_QR_LOGIN, 0);
    settle();
    clock.advance(30s);
    EXPECT_THAT(take_all(WEVT_QR_TOKEN), IsEmpty());
}

TEST_F(Login, ARestartingServiceIsAskedLessAndLessOften) {
    constexpr int failures = 8;
    server.fail_next("auth.exportLoginToken", {500, "AUTH_RESTART"}, failures);
    clock.set_pace(ManualClock::Pace::frozen); // each wait ends by the clock alone, however slowly the worker runs
    send(WCMD_QR_LOGIN, 1);
    size_t tries = 0;
    // The wait doubles from 1 to 32 seconds and then stays at 60. In the third round three
    // requests have gone out, and the fourth may come only after 4 seconds. After eight failures
    // the ninth request brings the token.
    for (const Duration wait : {1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s}) {
        SCOPED_TRACE(wait.count());
        await_status("AUTH_RESTART");
        settle();
        ++tries;
        clock.advance(wait - 100ms);
        settle();
        EXPECT_EQ(server.requests("auth.exportLoginToken").size(), tries) << "asked again before the wait is over";
        clock.advance(100ms);
    }
    EXPECT_EQ(await(WEVT_QR_TOKEN).rc, 0);

    // Another error is not tried again: it ends the waiting with a token event that carries the
    // error.
    server.fail_next("auth.exportLoginToken", {400, "API_ID_INVALID"});
    send(WCMD_QR_LOGIN, 1);
    const Event refused = await(WEVT_QR_TOKEN);
    EXPECT_EQ(refused.rc, API_ERR_RPC);
    EXPECT_EQ(refused.text, "API_ID_INVALID");
}

} // namespace
