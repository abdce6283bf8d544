#pragma once

// What the steps of the login share.

#include "base/secret.h"
#include "worker/session/session.h"

struct LoginAttempt {
    FixedText<32> phone;
    std::string phone_code_hash; ///< Names the code that was sent; empty in a QR login.
    SecretText recovery_code;    ///< Once the service has accepted it.
};

LoginAttempt& login_attempt();

/// Whether a step that needs the state `wanted` may run; if not, the log says so under the name `step`.
bool login_step_is_due(std::string_view step, LoginState wanted);

/// The same for a step that may begin anew from any state of the login.
bool login_is_open(std::string_view step);

enum class PasswordTry { first, after_wrong_one };

/// Asks the GUI for the cloud password.
void worker_get_password_hint(PasswordTry attempt);

/// Asks the GUI for the name of the new account.
void worker_post_signup_terms();

void register_code_login(WorkerRegistry& registry);
void register_qr_login(WorkerRegistry& registry);
void register_password_login(WorkerRegistry& registry);
