#pragma once

// The way from a fresh start to a session: welcome, QR code or phone number, login code, cloud password, its recovery,
// and sign-up. It is one page of the main window. The session feature shows that page and passes the worker's events
// on.

#include "base/flags.h"
#include "core/phone_numbers.h"
#include "gui/app/hook.h"
#include "gui/app/return_ids.h"
#include "platform/desktop/mui/window.h"
#include "worker/protocol/login.h"

std::unique_ptr<mui::Area> loginwin_build();

/// The window that holds the page, and what the page's settings link raises; without an id there is no such link.
/// Also preselects the user's country.
void loginwin_set_context(mui::Window* window, std::optional<ReturnId> settings_id);

/// After the page has been destroyed.
void loginwin_close();

// The worker's events. `error` is the service's name for it, or empty.

/// WEVT_LOGIN_REQUIRED
void loginwin_connected(std::string_view error);
/// WEVT_CODE_SENT; `kind` is a `CodeType`, perhaps with `code_was_resent`.
void loginwin_code_sent(int32_t kind, int32_t length, std::string_view error, int32_t seconds_until_call);
/// WEVT_PASSWORD_HINT
void loginwin_password_needed(std::string_view hint, bool was_wrong, Flags<PasswordHintFlag> flags);
/// WEVT_QR_TOKEN
void loginwin_qr_token(std::string_view link_or_error, int32_t rc);
/// WEVT_RECOVERY
void loginwin_recovery_result(RecoveryStep step, std::string_view text, bool signup_follows);
/// WEVT_SIGNUP_REQUIRED
void loginwin_signup_result(SignupPrompt prompt, int32_t min_age, std::string_view error, std::string_view terms);
/// WEVT_CONNECTED. True when a recovery has just set a new cloud password.
bool loginwin_finished(int32_t rc);

/// The picture chosen for a new account on the sign-up page.
void loginwin_set_signup_photo(std::string_view path);

/// After a sign-up, once: the picture that is still to be uploaded.
std::optional<std::string> loginwin_take_signup_photo();
