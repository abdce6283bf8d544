// Logging in with a code sent to a phone number, and signing up when the number has no account.

#include "api/login.h"
#include "base/ascii.h"
#include "core/service_settings.h"
#include "worker/login/steps.h"
#include "worker/request.h"
#include "worker/session/timer.h"

#include <algorithm>

namespace {

constexpr size_t longest_code = 31;
constexpr size_t name_size = 256;
constexpr int32_t default_call_delay = 60;

constexpr std::string_view code_expired = "PHONE_CODE_EXPIRED";
constexpr std::string_view migration_errors[] = {"PHONE_MIGRATE_", "NETWORK_MIGRATE_", "USER_MIGRATE_"};

/// After these a sign-up cannot go on with the same number and code.
constexpr std::string_view phone_errors[] = {
    "PHONE_NUMBER_INVALID", "PHONE_NUMBER_BANNED", code_expired,
    "PHONE_CODE_EMPTY",     "PHONE_CODE_INVALID",  "PHONE_NUMBER_OCCUPIED",
};

std::optional<int32_t> migration_target(std::string_view error) {
    for (const std::string_view prefix : migration_errors) {
        if (error.starts_with(prefix))
            return leading_integer(error.substr(prefix.size()));
    }
    return std::nullopt;
}

void ask_for_phone_again(std::string_view error) {
    worker_set_login_state(LOGIN_WAIT_PHONE);
    worker_post_event(WEVT_LOGIN_REQUIRED, {.text = error});
}

int32_t call_delay() {
    const NextCodeType next = api_sent_code_next_type();
    if (next.type != CodeDelivery::call)
        return 0;
    return next.timeout > 0 ? next.timeout : default_call_delay;
}

/// `resent` is `code_was_resent` or 0.
void post_code_sent(int32_t resent, int32_t delay, std::string_view error = {}) {
    const SentCodeType sent = api_sent_code_type();
    worker_post_event(WEVT_CODE_SENT,
                      {.a = to_underlying(sent.type) | resent, .b = sent.length, .rc = delay, .text = error});
}

/// Ends the attempt after an error that another code cannot get past, and returns whether it did.
bool give_up_code(std::string_view error, SessionFailure without_answer) {
    if (error.empty())
        worker_reset_session(without_answer);
    else if (error == code_expired)
        ask_for_phone_again(error);
    return error.empty() || error == code_expired;
}

SendCodeResult request_code() {
    LoginAttempt& attempt = login_attempt();
    attempt.phone_code_hash.clear();
    return stage_send_code(main_connection(), attempt.phone, service_settings().api_id, service_settings().api_hash,
                           attempt.phone_code_hash);
}

void tg_auth_send_code(WorkerMsg& command) {
    if (!login_is_open("phone"))
        return;
    worker_timer_stop(); // A QR login is abandoned.
    if (command.text.empty()) {
        worker_report("phone: leer, Auth abgebrochen");
        return worker_reset_session(SessionFailure::empty_phone);
    }

    login_attempt().phone = command.text;
    SendCodeResult result = request_code();
    if (const auto dc = result != SendCodeResult::ok ? migration_target(api_login_error_text()) : std::nullopt) {
        if (!worker_switch_dc(*dc))
            return;
        result = request_code();
    }
    if (result != SendCodeResult::ok) {
        const std::string_view error = api_login_error_text();
        worker_report("tg_auth_send_code rc=%ld %s", result, error);
        return error.empty() ? worker_reset_session(SessionFailure::send_code) : ask_for_phone_again(error);
    }
    worker_report("auth.sendCode OK");
    worker_set_login_state(LOGIN_WAIT_CODE);
    post_code_sent(0, call_delay());
}

void worker_resend_code() {
    if (!login_step_is_due("resend", LOGIN_WAIT_CODE))
        return;
    LoginAttempt& attempt = login_attempt();
    std::string hash = attempt.phone_code_hash;
    const SendCodeResult result = api_auth_resend_code(main_connection(), attempt.phone, hash);
    if (result != SendCodeResult::ok) {
        const std::string_view error = api_login_error_text();
        worker_report("auth.resendCode rc=%ld %s", result, error);
        if (!give_up_code(error, SessionFailure::resend_code))
            post_code_sent(code_was_resent, 0, error == "SEND_CODE_UNAVAILABLE" ? "" : error);
        return;
    }
    worker_report("auth.resendCode OK");
    if (!hash.empty())
        attempt.phone_code_hash = hash;
    post_code_sent(code_was_resent, call_delay());
}

void tg_auth_sign_in(WorkerMsg& command) {
    if (!login_step_is_due("code", LOGIN_WAIT_CODE))
        return;
    if (command.text.empty()) {
        worker_report("code: leer, Auth abgebrochen");
        return worker_reset_session(SessionFailure::empty_code);
    }

    const LoginAttempt& attempt = login_attempt();
    const std::string_view code = cut_text(command.text, longest_code);
    switch (const SignInResult result =
                stage_sign_in(main_connection(), attempt.phone, attempt.phone_code_hash, code)) {
    case SignInResult::ok:
        worker_report("auth.signIn OK");
        return tg_get_dialogs();
    case SignInResult::password_needed:
        worker_report("Zwei-Faktor-Passwort noetig");
        return worker_get_password_hint(PasswordTry::first);
    case SignInResult::sign_up_required:
        worker_report("Nummer ohne Konto - Signup");
        return worker_post_signup_terms();
    default:
        const std::string_view error = api_login_error_text();
        worker_report("tg_auth_sign_in rc=%ld %s", result, error);
        if (!give_up_code(error, SessionFailure::sign_in))
            post_code_sent(0, 0, error);
    }
}

void worker_sign_up(WorkerMsg& command) {
    if (!login_step_is_due("signup", LOGIN_WAIT_SIGNUP))
        return;
    const LoginAttempt& attempt = login_attempt();
    const auto [first_name, last_name] = split_once(command.text, '\n');
    const ApiStatus status = api_auth_sign_up(main_connection(), attempt.phone, attempt.phone_code_hash,
                                              txt_to_utf8(first_name, name_size), txt_to_utf8(last_name, name_size));
    worker_report_result("auth.signUp", status);

    if (status.ok())
        tg_get_dialogs();
    else if (status.rc == API_ERR_TRANSPORT)
        worker_reset_session(SessionFailure::sign_up);
    else if (std::count(std::begin(phone_errors), std::end(phone_errors), status.error))
        ask_for_phone_again(status.error);
    else
        worker_post_event(WEVT_SIGNUP_REQUIRED, {.a = SignupPrompt::failed, .text = error_or_unknown(status)});
}

} // namespace

void worker_post_signup_terms() {
    const TermsOfService& terms = api_terms_of_service();
    const std::string text = txt_to_plain(txt_from_utf8(terms.text, TextFlag::multi_line));
    worker_set_login_state(LOGIN_WAIT_SIGNUP);
    worker_post_event(WEVT_SIGNUP_REQUIRED, {.a = terms.popup ? SignupPrompt::terms_to_accept : SignupPrompt::terms,
                                             .b = terms.min_age,
                                             .data = text.empty() ? Attachment() : attach(text)});
}

void register_code_login(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEND_CODE, tg_auth_send_code);
    registry.on_command(WCMD_RESEND_CODE, worker_resend_code);
    registry.on_command(WCMD_SIGN_IN, tg_auth_sign_in);
    registry.on_command(WCMD_SIGN_UP, worker_sign_up);
}
