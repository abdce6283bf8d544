#pragma once

// Arguments of the commands and events of the session, the login, the cloud password and the local passcode.

#include <cstdint>
#include <string_view>

/// Why WEVT_CONNECTED reports no session. The connection is closed; WCMD_SESSION_START begins anew.
enum class SessionFailure : int32_t {
    no_application_id = -9, ///< The settings do not allow connecting at all.
    network = -10,
    tls = -11,
    rsa_key = -12,
    key_file_unwritable = -13,
    unreachable = -14,
    key_exchange = -15,
    session_init = -16,
    first_ping = -17,
    configuration = -18,
    chat_list_refused = -20,
    chat_list_unreadable = -21, ///< Signed in, but the chat list could not be read.
    chat_list_lost = -22,       ///< The answer with the chat list was lost with its connection, or never came.
    key_file_unreadable = -30,
    send_code = -31,
    empty_phone = -32,
    empty_code = -40,
    sign_in = -41,
    password_settings = -42,
    resend_code = -43,
    empty_password = -43,
    password_check = -44,
    qr_token = -45,
    lost_during_login = -46,
    recovery = -47,
    account_reset = -48,
    sign_up = -49,
};

/// In the `a` of a WEVT_CONNECTED that reports a session: whether the archive's first page follows it unasked.
enum class SessionArchive : int32_t {
    to_be_asked = 0,
    follows = 1, ///< Its rows and WEVT_DIALOGS_MORE come next.
};

/// The service could not be reached or did not answer. A stored session then waits for it and tries again, as after
/// a lost connection.
constexpr bool session_failure_passes(SessionFailure failure) {
    return failure == SessionFailure::unreachable || failure == SessionFailure::first_ping
           || failure == SessionFailure::configuration || failure == SessionFailure::chat_list_lost;
}

/// In the `a` of a WEVT_CONNECTED that reports a failure: whether a login was stored. Without one the login page
/// shows, and tries again when the user goes on.
enum class StoredLogin : int32_t { kept = 0, none = 1 };

/// The `a` of WCMD_LOGOUT. Unless the user agreed to drop what waits to be sent, a log-out that finds messages or
/// edits waiting does nothing and answers WEVT_LOGGED_OUT with their number in `a`.
enum class LogOutMode : int32_t { keep_unsent = 0, drop_unsent = 1 };

/// How a login code was sent.
enum class CodeType : int32_t { app = 0, sms = 1, call = 2, other = 3 };

/// Added to the CodeType in an answer to WCMD_RESEND_CODE.
inline constexpr int32_t code_was_resent = 0x100;

/// The error of WEVT_LOGIN_REQUIRED when a stored login was there and none of its copies could be read.
inline constexpr std::string_view stored_login_unreadable = "STORED_LOGIN_UNREADABLE";

enum class PasswordHintFlag : int32_t { has_recovery = 0x1, has_secure_values = 0x2 };

enum class RecoveryStep : int32_t {
    code_mailed = 0, ///< The text is the e-mail's pattern.
    code_accepted = 1,
    failed = 2,
    unavailable = 3,
    expired = 4,
    account_reset = 5, ///< The text is empty, or the error.
};

enum class SignupPrompt : int32_t {
    terms = 0,
    terms_to_accept = 1, ///< They must be accepted in a requester.
    failed = 2,
};

/// The operations of WCMD_CLOUD_PASSWORD, with the lines of their text and what they answer.
enum class PasswordOp : int32_t {
    refresh = 1,
    check = 2,         ///< Password. Also declines a pending reset.
    change = 3,        ///< Current password, new password (empty removes it), hint, recovery e-mail.
    change_email = 4,  ///< Current password, e-mail.
    confirm_email = 5, ///< Code.
    resend_email = 6,
    cancel_email = 7,
    reset = 8, ///< Answers a PasswordResetKind in decimal, and its date in b.
    decline_reset = 9,
    request_recovery = 10,    ///< Answers the e-mail's pattern.
    check_recovery_code = 11, ///< Code.
    recover = 12,             ///< Code, new password (empty for none), hint.
    send_login_email = 13,    ///< E-mail. Answers its pattern, and the code's length in b.
    verify_login_email = 14,  ///< Code.
};

/// The answer of a change that waits for the code mailed to a new recovery e-mail; b is the code's length.
inline constexpr char email_unconfirmed_answer[] = "U";

enum class PasswordResetKind : int32_t { done = 0, wait_until = 1, retry_after = 2 };

enum class PasswordStateFlag : int32_t {
    has_password = 0x1,
    has_recovery = 0x2,
    has_secure_values = 0x4,
    unknown_algorithm = 0x8,
};

enum class PinOp : int32_t {
    unlock = 1, ///< Also starts the session that waited for it.
    verify = 2,
    set = 3,
    remove = 4,
    reset = 5, ///< For a forgotten passcode: deletes the login and starts over.
};

enum class PinResult : int32_t { failed = -1, done = 0, wrong = 1 };
