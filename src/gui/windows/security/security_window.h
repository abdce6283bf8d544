#pragma once

// The security window: two-step verification with its hint, recovery e-mail and recovery, the login e-mail, and the
// local passcode with its auto-lock period. It is built when it is first opened.

#include "base/secret.h"
#include "gui/app/hook.h"
#include "platform/system/files.h"
#include "worker/protocol/login.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Registry;
namespace mui {
class Window;
}

/// The auto-lock period until the user chooses one, in seconds.
inline constexpr int32_t secwin_default_autolock = 3'600;

/// Answers the worker's cloud password events.
void register_security_window(Registry& app);
/// The password state or an answer has come, so the summaries may read otherwise.
inline Hook<void()> security_state_changed;

/// The two-step verification pages, at the one that fits the password state. Nothing before that state is known.
void secwin_open();
void secwin_open_passcode();
/// Asks whether to change the login e-mail, over `parent` when given.
void secwin_login_email(mui::Window* parent);

/// WEVT_PASSWORD_STATE
void secwin_password_state(int32_t flags, int32_t reset_date, std::string_view text);
/// WEVT_PASSWORD_OP_DONE
void secwin_reply(PasswordOp operation, int32_t number, int32_t rc, std::string_view text);
/// Asks the worker for the password state, unless a request is out.
void secwin_request_state();
/// The same, when the last refresh failed and nothing has come since.
void secwin_request_missing_state();

/// "Loading..." until the state is known, then "On" or "Off"; after a refresh that failed, why it did not come.
std::string_view secwin_password_summary();
/// The login e-mail's pattern as the service gives it; empty before the state is known.
std::string_view secwin_login_email_text();
/// The pattern for display, runs of '*' cut to four; "Off" when it is not an address. At most `size` - 1 bytes.
std::string secwin_login_email_summary(size_t size = 140);

/// Whether a passcode is set, as the worker last said.
void secwin_set_passcode_on(bool on);
/// Periods of 0 and below are ignored.
void secwin_set_autolock(int32_t seconds);
/// The user has chosen another auto-lock period.
inline Hook<void()> autolock_changed;
/// "On" or "Off".
std::string_view secwin_passcode_summary();

/// Whether the answer to the passcode command is the window's.
bool secwin_owns_reply(PinOp operation);
/// False when the answer is not the window's. `error` says why a passcode could not be saved, when the disk said.
bool secwin_passcode_reply(PinOp operation, PinResult result, IoError error = IoError::none);
/// The program is about to lock: the passcode pages must not stay open behind the lock.
void secwin_close_passcode_pages();

/// After three failures each further try waits five seconds longer, up to thirty. The failures are kept beside the key
/// file, so that a restart does not end the wait.
bool passcode_try_allowed();
void passcode_note_try(bool succeeded);

/// The period as a user reads it, such as "1h 30m".
std::string secwin_period_text(int32_t seconds);

/// When the program ends.
void secwin_close();
