// The login's step for an account with a cloud password, and the two ways around a forgotten one.

#include "api/login.h"
#include "base/ascii.h"
#include "worker/login/password.h"
#include "worker/login/steps.h"
#include "worker/request.h"

namespace {

constexpr size_t longest_recovery_code = 31;
constexpr size_t hint_size = 128;

constexpr std::string_view recovery_expired = "PASSWORD_RECOVERY_EXPIRED";

/// Logs a step's result. When the connection failed it ends the session and returns false.
bool was_answered(std::string_view method, const ApiStatus& status, SessionFailure failure) {
    worker_report_result(method, status);
    if (status.rc == API_ERR_TRANSPORT)
        worker_reset_session(failure);
    return status.rc != API_ERR_TRANSPORT;
}

void post_recovery(RecoveryStep step, std::string_view text = {}) {
    worker_post_event(WEVT_RECOVERY, {.a = step, .text = text});
}

void check_password(WorkerMsg& command) {
    if (!login_step_is_due("password", LOGIN_WAIT_PASSWORD))
        return;
    if (command.text.empty()) {
        worker_report("password: leer, Auth abgebrochen");
        return worker_reset_session(SessionFailure::empty_password);
    }

    worker_report("Passwort wird geprueft");
    const auto check = worker_prove_password(command.text);
    command.wipe_text();
    const ApiStatus status = check.ok() ? api_auth_check_password(main_connection(), check.value) : ApiStatus(check);

    if (status.ok()) {
        worker_report("auth.checkPassword OK");
        tg_get_dialogs();
    } else if (status.error == "PASSWORD_HASH_INVALID") {
        worker_report("Passwort falsch");
        worker_get_password_hint(PasswordTry::after_wrong_one);
    } else {
        worker_report_result("auth.checkPassword", status);
        worker_reset_session(SessionFailure::password_check);
    }
}

void request_recovery() {
    if (!login_step_is_due("recover", LOGIN_WAIT_PASSWORD))
        return;
    const auto pattern = api_auth_request_password_recovery(main_connection());
    if (!was_answered("auth.requestPasswordRecovery", pattern, SessionFailure::recovery))
        return;
    if (!pattern.ok())
        return post_recovery(RecoveryStep::unavailable, pattern.error);
    post_recovery(RecoveryStep::code_mailed, txt_from_utf8(pattern.value, {}, hint_size));
}

void worker_check_recovery_code(WorkerMsg& command) {
    if (!login_step_is_due("recover code", LOGIN_WAIT_PASSWORD))
        return;
    const std::string_view code = cut_text(command.text, longest_recovery_code);
    const ApiStatus status = api_auth_check_recovery_password(main_connection(), code);
    if (!was_answered("auth.checkRecoveryPassword", status, SessionFailure::recovery))
        return;

    if (status.ok()) {
        login_attempt().recovery_code = SecretText(code);
        post_recovery(RecoveryStep::code_accepted);
    } else if (status.error == "PASSWORD_RECOVERY_NA") {
        post_recovery(RecoveryStep::unavailable, status.error);
    } else {
        post_recovery(status.error == recovery_expired ? RecoveryStep::expired : RecoveryStep::failed,
                      error_or_unknown(status));
    }
}

void recover_password(WorkerMsg& command) {
    if (!login_step_is_due("new password", LOGIN_WAIT_PASSWORD))
        return;
    worker_report("Neues Passwort wird berechnet");
    const auto [password, hint] = split_once(command.text, '\n');
    const ApiStatus status = worker_recover_password(login_attempt().recovery_code.reveal(), password, hint);
    command.wipe_text();
    if (!was_answered("auth.recoverPassword", status, SessionFailure::recovery))
        return;

    if (status.ok()) {
        tg_get_dialogs();
    } else if (status.error == recovery_expired) {
        login_attempt().recovery_code.clear();
        post_recovery(RecoveryStep::expired, status.error);
    } else {
        post_recovery(RecoveryStep::failed, error_or_unknown(status));
    }
}

void worker_reset_account() {
    if (!login_step_is_due("reset", LOGIN_WAIT_PASSWORD))
        return;
    const ApiStatus status = api_account_delete_account(main_connection(), "Forgot password");
    if (!was_answered("account.deleteAccount", status, SessionFailure::account_reset))
        return;
    if (!status.ok())
        return post_recovery(RecoveryStep::account_reset, error_or_unknown(status));

    // The code that has proved the number is good for a new account; a QR login has none.
    const bool can_sign_up = !login_attempt().phone_code_hash.empty();
    login_attempt().recovery_code.clear();
    worker_set_login_state(LOGIN_WAIT_PHONE);
    worker_post_event(WEVT_RECOVERY, {.a = RecoveryStep::account_reset, .b = can_sign_up});
    if (can_sign_up)
        worker_post_signup_terms();
}

} // namespace

void worker_get_password_hint(PasswordTry attempt) {
    const auto info = api_account_get_password(main_connection());
    if (!info.ok() || !info.value.has_password) {
        worker_report("account.getPassword rc=%ld", info.rc);
        return worker_reset_session(SessionFailure::password_settings);
    }

    Flags<PasswordHintFlag> flags;
    flags.set(PasswordHintFlag::has_recovery, info.value.has_recovery);
    flags.set(PasswordHintFlag::has_secure_values, info.value.has_secure_values);
    login_attempt().recovery_code.clear();
    worker_set_login_state(LOGIN_WAIT_PASSWORD);
    worker_post_event(WEVT_PASSWORD_HINT, {.a = attempt == PasswordTry::after_wrong_one,
                                           .b = flags,
                                           .text = txt_from_utf8(info.value.hint, {}, hint_size)});
}

void register_password_login(WorkerRegistry& registry) {
    registry.on_command(WCMD_CHECK_PASSWORD, check_password);
    registry.on_command(WCMD_PASSWORD_RECOVERY, request_recovery);
    registry.on_command(WCMD_RECOVERY_CODE, worker_check_recovery_code);
    registry.on_command(WCMD_RECOVER_PASSWORD, recover_password);
    registry.on_command(WCMD_RESET_ACCOUNT, worker_reset_account);
}
