// Logging in with a token that another device scans. It is the only step that listens to the service in between.

#include "api/login.h"
#include "core/service_settings.h"
#include "mtproto/update_intake.h"
#include "worker/login/login.h"
#include "worker/login/steps.h"
#include "worker/loop.h"
#include "worker/request.h"
#include "worker/session/timer.h"

#include <algorithm>

namespace {

using std::chrono::seconds;

constexpr seconds longest_token_life = 30s;
constexpr seconds longest_back_off = 60s;

/// The wait before the next try after "AUTH_RESTART".
thread_local seconds back_off = 0s;

/// The URL-safe alphabet, without padding.
std::string to_base64_url(ByteView bytes) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    constexpr int bits_per_digit = 6;

    std::string text;
    uint32_t pending = 0;
    int pending_bits = 0;
    for (const uint8_t byte : bytes) {
        pending = pending << 8 | byte;
        for (pending_bits += 8; pending_bits >= bits_per_digit; pending_bits -= bits_per_digit)
            text += alphabet[(pending >> (pending_bits - bits_per_digit)) % alphabet.size()];
    }
    if (pending_bits > 0)
        text += alphabet[(pending << (bits_per_digit - pending_bits)) % alphabet.size()];
    return text;
}

ApiValue<LoginToken> export_token() {
    return api_auth_export_login_token(main_connection(), service_settings().api_id, service_settings().api_hash);
}

ApiValue<LoginToken> import_token(Bytes& token) {
    ApiValue<LoginToken> answer = api_auth_import_login_token(main_connection(), token);
    wipe(token);
    if (answer.error == "AUTH_TOKEN_EXPIRED") {
        worker_report("auth.importLoginToken: abgelaufen - neuer QR-Code");
        answer = export_token();
    }
    if (answer.rc == API_LOGIN_TOKEN_MIGRATE)
        answer.error = format_text("LOGIN_TOKEN_DC_%ld", answer.value.dc);
    return answer;
}

void show_token(const LoginToken& token) {
    const seconds life_left(int64_t{token.expires} - worker_now());
    back_off = 0s;
    worker_timer_start(std::clamp(life_left, 1s, longest_token_life));
    worker_post_event(WEVT_QR_TOKEN, {.text = "tg://login?token=" + to_base64_url(token.token)});
}

void handle_failure(const ApiStatus& status) {
    worker_report_result("auth.exportLoginToken", status);
    if (status.error == "AUTH_RESTART") {
        back_off = std::clamp(back_off * 2, 1s, longest_back_off);
        worker_timer_start(back_off);
    } else if (status.rc == API_ERR_TRANSPORT) {
        worker_reset_session(SessionFailure::qr_token);
    } else {
        worker_set_login_state(LOGIN_WAIT_PHONE);
        worker_post_event(WEVT_QR_TOKEN, {.rc = status.rc, .text = error_or_unknown(status)});
    }
}

void worker_qr_login() {
    worker_timer_stop();
    ApiValue<LoginToken> answer = export_token();
    if (answer.rc == API_LOGIN_TOKEN_MIGRATE) {
        if (!worker_switch_dc(answer.value.dc))
            return;
        answer = import_token(answer.value.token);
        worker_watch_socket();
    }

    if (answer.ok()) {
        show_token(answer.value);
    } else if (answer.rc == API_LOGIN_TOKEN_ACCEPTED) {
        worker_report("QR-Code bestaetigt - angemeldet");
        tg_get_dialogs();
    } else if (answer.error == "SESSION_PASSWORD_NEEDED") {
        worker_report("QR-Code bestaetigt - Passwort noetig");
        worker_get_password_hint(PasswordTry::first);
    } else {
        handle_failure(answer);
    }
}

void start_or_cancel(WorkerMsg& command) {
    if (!login_is_open("qr"))
        return;
    if (command.a != 0) {
        worker_set_login_state(LOGIN_QR);
        login_attempt().phone_code_hash.clear();
        rpc_clear_login_token_flag();
        back_off = 0s;
        worker_watch_socket();
        worker_qr_login();
    } else if (worker_login_state() == LOGIN_QR) {
        worker_timer_stop();
        worker_set_login_state(LOGIN_WAIT_PHONE);
    }
}

void discard_updates(MtpConnection& connection) {
    while (rpc_pop_event(connection))
        continue;
    rpc_clear_need_difference(connection);
    rpc_clear_unknown_ctor(connection);
}

} // namespace

void worker_login_tick() {
    if (worker_login_state() != LOGIN_QR)
        return;
    worker_qr_login();
    worker_after_command();
}

void worker_login_receive() {
    if (!worker_connected())
        return;
    if (pump(main_connection()) < 0) {
        worker_report("pump: recv-Fehler bei der Anmeldung");
        return worker_reset_session(SessionFailure::lost_during_login);
    }
    worker_login_after_command();
}

void worker_login_after_command() {
    discard_updates(main_connection());
    // The news of the scan may also have come while a call was waiting for its answer.
    if (rpc_clear_login_token_flag())
        worker_login_tick();
}

void register_qr_login(WorkerRegistry& registry) {
    registry.on_command(WCMD_QR_LOGIN, start_or_cancel);
}
