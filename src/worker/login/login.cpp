#include "worker/login/login.h"

#include "worker/login/steps.h"
#include "worker/request.h"

namespace {

thread_local LoginAttempt attempt;

bool report_unless(bool expected, std::string_view step) {
    if (!expected)
        worker_report("%s: unerwarteter Zustand", step);
    return expected;
}

} // namespace

LoginAttempt& login_attempt() {
    return attempt;
}

bool login_step_is_due(std::string_view step, LoginState wanted) {
    return report_unless(worker_login_state() == wanted, step);
}

bool login_is_open(std::string_view step) {
    return report_unless(worker_login_state() != LOGIN_IDLE, step);
}

void register_login(WorkerRegistry& registry) {
    register_code_login(registry);
    register_qr_login(registry);
    register_password_login(registry);
    registry.on_logged_in.add([] { attempt = {}; });
    registry.on_teardown.add([] { attempt = {}; });
}
