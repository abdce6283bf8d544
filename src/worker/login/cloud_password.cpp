/*
 * Carries out the operations on the account's cloud password: checking, changing, resetting and
 * recovering it, and handling its mail addresses. A command's text is split into lines, dispatched
 * by operation and answered with one closing event; operations that alter the account also post
 * the new state before it. Work with the current password first loads the settings and hashes what
 * was typed, then prepares a proof for each request. The one state kept between commands is the
 * pending refresh, which is tried again after later commands and dropped at logout.
 */
#include "worker/login/cloud_password.h"

#include "api/login.h"
#include "base/ascii.h"
#include "mtproto/connection.h"
#include "worker/login/password.h"
#include "worker/request.h"
#include "worker/session/heard_again.h"

#include <algorithm>

namespace {

constexpr size_t longest_code = 63;
constexpr size_t state_field_size = 128;
constexpr size_t email_pattern_size = 160;

constexpr std::string_view email_unconfirmed = "EMAIL_UNCONFIRMED_";

/// The lines of a command's text. They are only views, so wiping the command wipes them all.
class Lines {
public:
    explicit Lines(std::string_view text) : m_lines(split(text, '\n')) {}

    // A line that is missing reads as empty, so operations may send fewer lines than others.
    std::string_view operator[](size_t index) const { return index < m_lines.size() ? m_lines[index] : ""; }
    std::string_view code() const { return cut_text((*this)[0], longest_code); }

private:
    std::vector<std::string_view> m_lines;
};

/// What WEVT_PASSWORD_OP_DONE carries after a success.
struct Answer {
    std::string text;
    // Its meaning depends on the operation: a code length or the date of a reset, and 0 where
    // there is nothing to tell.
    int32_t number = 0;
};

using Outcome = ApiValue<Answer>;

/// A refresh that got no answer: the state is asked for again once the service has spoken since, a few times since the
/// GUI last asked.
thread_local AskedAgainOnceHeard refresh;

/// With the bare status, also of a call that gives a value.
Outcome outcome_of(const ApiStatus& status) {
    return status;
}

// Loads the state and posts it; on failure nothing is posted and the status goes to the caller.
// `API_ERR_PARSE` is let through: the event then carries the fields the value holds, and the
// result is `API_OK`.
ApiStatus worker_password_state() {
    const auto answer = api_account_get_password(main_connection());
    if (!answer.ok() && answer.rc != API_ERR_PARSE)
        return answer;

    const CloudPasswordInfo& info = answer.value;
    Flags<PasswordStateFlag> flags;
    flags.set(PasswordStateFlag::has_password, info.has_password);
    flags.set(PasswordStateFlag::has_recovery, info.has_recovery);
    flags.set(PasswordStateFlag::has_secure_values, info.has_secure_values);
    flags.set(PasswordStateFlag::unknown_algorithm, info.algo_unsupported);

    const auto field = [](std::string_view utf8) {
        CVText text = txt_from_utf8(utf8, {}, state_field_size);
        // Tabs separate the three fields, so a tab inside one would shift the rest: the hint
        // "a\tb" is sent as "a b".
        std::replace(text.begin(), text.end(), '\t', ' ');
        return text;
    };
    const std::string text = format_text("%s\t%s\t%s", field(info.hint), field(info.email_unconfirmed_pattern),
                                         field(info.login_email_pattern));
    worker_post_event(WEVT_PASSWORD_STATE, {.a = flags, .b = info.pending_reset_date, .text = text});
    return API_OK;
}

/// Posts the new state after a success. A change that waits for a mailed code is one too.
Outcome changed(const ApiStatus& status) {
    // The service reports a change that awaits its mailed code as an error, so the error text has
    // to be examined before the status is believed.
    const bool awaits_code = status.error.starts_with(email_unconfirmed);
    if (!status.ok() && !awaits_code)
        return status;
    // The result is not used: the change has been made, even if the new state cannot be loaded.
    worker_password_state();
    if (!awaits_code)
        return {};
    // The number after the prefix goes along: "EMAIL_UNCONFIRMED_6" gives 6.
    return Answer{email_unconfirmed_answer, leading_integer(status.error.substr(email_unconfirmed.size()))};
}

/// The account's settings, and the hash of its password when it has one and one was typed.
struct CurrentPassword {
    CloudPasswordInfo info;
    // Kept so that one costly hash serves several requests, as when a change first loads the
    // settings and then saves them.
    std::optional<SrpPasswordHash> hash = {};
};

// Without a password on the account, or with none typed, this succeeds with an empty hash. The
// progress line is therefore reported only when hashing really follows.
ApiValue<CurrentPassword> hash_current(std::string_view password, std::string_view progress_line) {
    const auto info = api_account_get_password(main_connection());
    if (!info.ok())
        return {info, {}};
    if (!info.value.has_password || password.empty())
        return CurrentPassword{info.value};

    worker_report_line(progress_line);
    const auto hash = worker_hash_password(password, info.value.current_algo);
    if (!hash.ok())
        return hash.rc;
    return CurrentPassword{info.value, hash.value};
}

/// Fails for a wrong password.
ApiValue<PasswordSettings> load_settings(const CurrentPassword& current) {
    // The proof is prepared here and again in `save_settings`, not handed on: in SRP it belongs to
    // one exchange with the server.
    const auto check = worker_srp_prepare(current.hash);
    if (!check.ok())
        return {check, {}};
    return api_account_get_password_settings(main_connection(), check.value);
}

Outcome save_settings(const CurrentPassword& current, const PasswordChange& change) {
    const auto check = worker_srp_prepare(current.hash);
    if (!check.ok())
        return outcome_of(check);
    return changed(api_account_update_password_settings(main_connection(), check.value, change));
}

// The service is the judge: the password is right if the protected settings can be loaded with it.
Outcome check_password(std::string_view password) {
    const auto current = hash_current(password, "Passwort wird geprueft");
    if (!current.ok())
        return outcome_of(current);
    if (const auto settings = load_settings(current.value); !settings.ok())
        return outcome_of(settings);

    // Whoever knows the password has no need to reset it, so the reset was somebody else's idea.
    if (current.value.info.pending_reset_date != 0)
        changed(api_account_decline_password_reset(main_connection()));
    // Declining the reset does not affect the answer; the password was correct either way.
    return {};
}

/// Adds the account's secure secret to the change, encrypted under the new password.
ApiStatus carry_secret_over(const CurrentPassword& current, std::string_view old_password,
                            std::string_view new_password, PasswordChange& change) {
    // Loading the settings also proves the old password before anything is changed. When there is
    // no secret, or the password is being removed, the successful status is returned and nothing
    // is added.
    const auto settings = load_settings(current);
    if (!settings.ok() || settings.value.secure.secure_secret.empty() || new_password.empty())
        return settings;
    // The secret is encrypted under the old password. Without this step the new one could not open
    // it.
    const auto resealed = worker_reseal_secure_secret(settings.value.secure, old_password, new_password, current.info);
    if (resealed.ok())
        change.secure = resealed.value;
    return resealed;
}

// Lines are the old password, the new one, the hint and the address. An empty new password removes
// the protection. The order matters: the secret is resealed and the new hash made before a single
// request saves them together.
Outcome change_password(const Lines& lines, bool with_email) {
    const std::string_view old_password = lines[0];
    const std::string_view new_password = lines[1];
    const std::string hint = txt_to_utf8(lines[2], password_hint_size);
    const SecretText email = worker_latin1_to_utf8(lines[3]);

    const auto current = hash_current(old_password, "Passwort wird berechnet");
    if (!current.ok())
        return outcome_of(current);

    PasswordChange change{.remove = new_password.empty(), .hint = hint};
    // Without the flag the field keeps its default, whatever the fourth line holds; an empty
    // address is thus passed on only on purpose.
    if (with_email)
        change.email = email.reveal();
    // No hash means there is no current password or none was typed, so there is nothing to open
    // the secret with.
    if (current.value.hash) {
        if (const ApiStatus status = carry_secret_over(current.value, old_password, new_password, change); !status.ok())
            return status;
    }
    if (!change.remove) {
        // Uses the settings loaded above, which hold what the service prescribes for new
        // passwords.
        const auto created = worker_new_password(new_password, current.value.info);
        if (!created.ok())
            return outcome_of(created);
        change.password = created.value;
    }
    return save_settings(current.value, change);
}

Outcome change_email(std::string_view password, std::string_view address) {
    const auto current = hash_current(password, "Passwort wird berechnet");
    if (!current.ok())
        return outcome_of(current);
    const SecretText email = worker_latin1_to_utf8(address);
    // Hint, password and removal stay at their defaults, so the request concerns the address
    // alone.
    return save_settings(current.value, {.email = email.reveal()});
}

Outcome reset_password() {
    const auto reset = api_account_reset_password(main_connection());
    if (!reset.ok())
        return outcome_of(reset);
    // `retry_after` means that the reset was put off and the state is as before; the other kinds
    // post the new state. The GUI gets the kind as a number in the text, and the date beside it.
    if (reset.value.kind != PasswordReset::Kind::retry_after)
        worker_password_state();
    return Answer{format_text("%d", reset.value.kind), reset.value.date};
}

Outcome request_recovery() {
    const auto pattern = api_auth_request_password_recovery(main_connection());
    // The status of the request is passed on with the answer, so a failure here needs no branch:
    // the handler then posts the error instead of the text.
    return {pattern, Answer{txt_from_utf8(pattern.value, {}, email_pattern_size)}};
}

Outcome send_login_email_code(std::string_view address) {
    const auto sent = api_account_send_verify_email_code(main_connection(), worker_latin1_to_utf8(address).reveal());
    return {sent, Answer{txt_from_utf8(sent.value.email_pattern, {}, email_pattern_size), sent.value.length}};
}

// Operations wrapped in `changed` post the new state themselves. Checking a password or a recovery
// code and requesting a code alter nothing to show, so they return their result alone.
Outcome perform(PasswordOp operation, const Lines& lines, bool with_email) {
    MtpConnection& connection = main_connection();
    switch (operation) {
    case PasswordOp::refresh:
        return worker_password_state();
    case PasswordOp::check:
        return check_password(lines[0]);
    case PasswordOp::change:
        return change_password(lines, with_email);
    case PasswordOp::change_email:
        return change_email(lines[0], lines[1]);
    case PasswordOp::confirm_email:
        return changed(api_account_confirm_password_email(connection, lines.code()));
    case PasswordOp::resend_email:
        return changed(api_account_resend_password_email(connection));
    case PasswordOp::cancel_email:
        return changed(api_account_cancel_password_email(connection));
    case PasswordOp::reset:
        return reset_password();
    case PasswordOp::decline_reset:
        return changed(api_account_decline_password_reset(connection));
    case PasswordOp::request_recovery:
        return request_recovery();
    case PasswordOp::check_recovery_code:
        return api_auth_check_recovery_password(connection, lines.code());
    case PasswordOp::recover:
        return changed(worker_recover_password(lines.code(), lines[1], lines[2]));
    case PasswordOp::send_login_email:
        return send_login_email_code(lines[0]);
    case PasswordOp::verify_login_email:
        return changed(api_account_verify_email(connection, lines.code()));
    }
    // Reached when the number in the command matches no operation, as it was cast without a check.
    return API_ERR_UNEXPECTED;
}

void note_refresh(PasswordOp operation, ApiResult rc) {
    if (operation != PasswordOp::refresh)
        return;
    // A request from the GUI grants a new set of tries, so the restart must come before the result
    // is noted.
    refresh.restart();
    refresh.note(rc == API_ERR_TRANSPORT);
}

/// A state that got no answer comes as soon as the service has spoken since; the GUI hears of it as of any change.
void refresh_what_went_unanswered() {
    // Another missing answer is noted again, which leaves the refresh pending until its tries are
    // used up.
    if (refresh.take_try())
        refresh.note(worker_password_state().rc == API_ERR_TRANSPORT);
}

void worker_cloud_password(WorkerMsg& command) {
    const auto operation = static_cast<PasswordOp>(command.a);
    if (!worker_connected()) {
        // Without a connection a refresh is still remembered, so the state follows once the
        // service is heard.
        note_refresh(operation, API_ERR_TRANSPORT);
        return worker_post_event(WEVT_PASSWORD_OP_DONE, {.a = operation, .rc = API_ERR_TRANSPORT});
    }

    const Outcome outcome = perform(operation, Lines(command.text), command.b != 0);
    note_refresh(operation, outcome.rc);
    // Not earlier: the lines given to `perform` are views into this text. The outcome owns its
    // strings and survives the wiping.
    command.wipe_text();
    if (worker_report_failure(format_text("cloud password op=%lu", operation), outcome))
        return worker_post_event(WEVT_PASSWORD_OP_DONE, {.a = operation, .rc = outcome.rc, .text = outcome.error});
    worker_post_event(WEVT_PASSWORD_OP_DONE, {.a = operation, .b = outcome.value.number, .text = outcome.value.text});
}

} // namespace

void register_cloud_password(WorkerRegistry& registry) {
    registry.on_command(WCMD_CLOUD_PASSWORD, worker_cloud_password);
    // Runs after commands of any kind, which is when the service may have been heard again.
    registry.on_after_command.add(refresh_what_went_unanswered);
    // A refresh still pending would otherwise ask for the state of the next account.
    registry.on_logged_out.add([] { refresh = {}; });
}
