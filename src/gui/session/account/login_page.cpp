// Shows the login page when the worker asks for it, and passes the worker's events on.

#include "gui/app/app.h"
#include "gui/app/worker_link.h"
#include "gui/kit/confirmations.h"
#include "gui/session/account/account.h"
#include "gui/session/account/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/session/shell/shell.h"
#include "gui/windows/login/login_window.h"
#include "texts/session.h"
#include "worker/protocol/account.h"

#include <utility>

namespace {

struct {
    bool login_page_shown = false;
} state;

void build_login_page() {
    main_window_add_page(RootPage::login, loginwin_build());
    const bool has_settings = app_handles(RID_PROGRAM_SETTINGS);
    loginwin_set_context(main_window().win_main, has_settings ? std::optional(RID_PROGRAM_SETTINGS) : std::nullopt);
}

bool gui_show_login_page() {
    if (std::exchange(state.login_page_shown, true))
        return show_main_window();
    main_window_show_page(RootPage::login);
    if (!show_main_window())
        return false;
    gui_raise_main_window();
    return true;
}

void ask_for_phone(WorkerMsg& event) {
    if (gui_show_login_page())
        loginwin_connected(event.text);
}

void ask_for_code(WorkerMsg& event) {
    if (gui_show_login_page())
        loginwin_code_sent(event.a, event.b, event.text, event.rc);
}

void ask_for_password(WorkerMsg& event) {
    if (gui_show_login_page())
        loginwin_password_needed(event.text, event.a != 0, Flags<PasswordHintFlag>::from_bits(event.b));
}

std::string_view attached_text(const WorkerMsg& event) {
    const std::string* text = event.data.get<std::string>();
    return text ? std::string_view(*text) : std::string_view();
}

void ask_for_name(WorkerMsg& event) {
    if (gui_show_login_page())
        loginwin_signup_result(static_cast<SignupPrompt>(event.a), event.b, event.text, attached_text(event));
}

void take_recovery_step(WorkerMsg& event) {
    loginwin_recovery_result(static_cast<RecoveryStep>(event.a), event.text, event.b != 0);
}

} // namespace

bool gui_login_page_shown() {
    return state.login_page_shown;
}

bool finish_login(int32_t result) {
    // A chat list lost after the login came through is fetched on the next connection: the login itself is done.
    const bool signed_in = result == 0 || result == to_underlying(SessionFailure::chat_list_lost);
    const bool password_changed = loginwin_finished(signed_in ? 0 : result);
    if (!signed_in)
        return false;
    state.login_page_shown = false;
    main_window_show_page(RootPage::chats);
    login_finished();
    if (result == 0)
        send_signup_photo();
    if (password_changed)
        gui_notice(main_window().win_main, cat_text(Text::cloud_password_updated));
    return true;
}

void show_login_page_unreached(int32_t result) {
    if (gui_show_login_page())
        loginwin_finished(result);
}

void send_signup_photo() {
    if (const std::optional<std::string> photo = loginwin_take_signup_photo())
        gui_send_cmd1(WCMD_SET_PROFILE_PHOTO, PhotoTarget::profile, *photo);
}

void register_login_page(Registry& app) {
    app.owns(state);
    app.on_build(Rank::main_window_parts, build_login_page);
    app.on_event(WEVT_LOGIN_REQUIRED, ask_for_phone);
    app.on_event(WEVT_CODE_SENT, ask_for_code);
    app.on_event(WEVT_PASSWORD_HINT, ask_for_password);
    app.on_event(WEVT_SIGNUP_REQUIRED, ask_for_name);
    app.on_event(WEVT_RECOVERY, take_recovery_step);
    app.on_event(WEVT_QR_TOKEN, [](WorkerMsg& event) { loginwin_qr_token(event.text, event.rc); });
    app.on_event(WEVT_COUNTRY_TEXT, [](WorkerMsg& event) { loginwin_set_country_list(attached_text(event)); });
    app.on_exit(Rank::any, loginwin_close);
}
