/*
 * Takes the answers to the login steps and moves the login window on by updating the shared
 * `loginwin`, then opening a page or setting the status line. Connecting leads on to the code or
 * QR request left waiting for it; a sent code, a wanted password or a sign-up prompt opens its
 * page; `loginwin_finished` cleans up after success and failure alike. Forms are emptied when an
 * answer makes them stale, so flags and paths kept in them must be read before the reset. An empty
 * error means success.
 */
#include "base/ascii.h"
#include "base/secret.h"
#include "core/time.h"
#include "gui/draw/image_cache.h"
#include "gui/windows/login/login_state.h"
#include "texts/login.h"

#include <utility>

namespace {

constexpr std::pair<std::string_view, TextId> error_texts[] = {
    {"PHONE_NUMBER_INVALID", Text::login_invalid_phone},  {"PHONE_NUMBER_FLOOD", Text::login_too_many_tries},
    {"PHONE_PASSWORD_FLOOD", Text::login_too_many_tries}, {"PHONE_NUMBER_BANNED", Text::login_phone_banned},
    {"PHONE_CODE_INVALID", Text::login_invalid_code},     {"PHONE_CODE_EMPTY", Text::login_invalid_code},
    {"PHONE_CODE_EXPIRED", Text::login_code_expired},     {stored_login_unreadable, Text::login_stored_unreadable},
};

/// The name itself when there are no better words.
std::string_view loginwin_error_text(std::string_view name) {
    // This name ends in a number, so the table, which compares whole names, can't match it.
    if (name.starts_with("FLOOD_WAIT_"))
        return cat_text(Text::login_too_many_tries);
    for (const auto& [known, text] : error_texts) {
        if (name == known)
            return cat_text(text);
    }
    // An empty name comes back empty, so callers pass on a success too and thereby clear the
    // status. The result may point into `name` and then lives no longer than its text.
    return name;
}

// What follows the prefix goes into the text: "LOGIN_TOKEN_DC_4" gives "4".
std::string loginwin_qr_error_text(std::string_view name) {
    constexpr std::string_view redirected = "LOGIN_TOKEN_DC_";
    if (name.starts_with(redirected))
        return cat_format(Text::login_redirected, name.substr(redirected.size()));
    return std::string(name.empty() ? "?" : loginwin_error_text(name));
}

void loginwin_reset_wait_message(int64_t seconds) {
    const auto count = [](int64_t number, TextId one, TextId several) {
        return cat_format(number == 1 ? one : several, number);
    };
    // Rounds up to whole minutes, so that the wait told is not too short: 7325 seconds become
    // 7384, which is 2 hours and 3 minutes. Hours and days are put in front only when reached, and
    // the smaller units stay even at 0.
    seconds += seconds_per_minute - 1;
    std::string wait = count(seconds % seconds_per_hour / seconds_per_minute, Text::one_minute, Text::n_minutes);
    if (seconds >= seconds_per_hour)
        wait = count(seconds % seconds_per_day / seconds_per_hour, Text::one_hour, Text::n_hours) + ' ' + wait;
    if (seconds >= seconds_per_day)
        wait = count(seconds / seconds_per_day, Text::one_day, Text::n_days) + ' ' + wait;
    loginwin_message(cat_format(Text::login_reset_wait, loginwin.phone_display, wait));
}

void empty_fields(std::initializer_list<TextEdit*> fields) {
    for (TextEdit* field : fields)
        loginwin_set_field_text(field, "");
}

void loginwin_reset_signup_form() {
    loginwin.signup = {};
    img_forget(PictureKind::avatar, signup_picture_id);
    empty_fields({loginwin.fields.first_name, loginwin.fields.last_name});
}

void loginwin_reset_recovery_form() {
    loginwin.recovery = {};
    empty_fields(
        {loginwin.fields.email_code, loginwin.fields.new_password, loginwin.fields.repeat, loginwin.fields.hint});
}

void stop_waiting_for_code() {
    loginwin.code.resend_pending = false;
    loginwin.code.call_state = LOGIN_CALL_NONE;
    loginwin_set_tick();
}

void take_code_shape(int32_t kind, int32_t length) {
    // `kind` carries the resent mark as an extra bit, which has to go before the cast. A length
    // outside 1 to `longest_login_code` is stored as 0, which `code_resent` takes as no limit.
    loginwin.code.type = static_cast<CodeType>(kind & ~code_was_resent);
    loginwin.code.length = length >= 1 && std::cmp_less_equal(length, longest_login_code) ? length : 0;
}

void start_countdown(int32_t seconds) {
    loginwin.code.call_seconds = seconds;
    loginwin.code.call_state = seconds > 0 ? LOGIN_CALL_COUNTDOWN : LOGIN_CALL_NONE;
}

void code_resent(int32_t kind, int32_t length, int32_t seconds_until_call) {
    // Read before `start_countdown` overwrites the state; a call that was asked for then shows as
    // dialed, not as a new countdown.
    const bool was_calling = loginwin.code.call_state == LOGIN_CALL_REQUESTING;
    take_code_shape(kind, length);
    // What still fits stays: six typed digits are dropped when the new code has five, but kept
    // when its length is 0.
    if (loginwin.code.length > 0 && loginwin.code.typed.size() > loginwin.code.length)
        loginwin.code.typed.clear();
    start_countdown(seconds_until_call);
    if (was_calling)
        loginwin.code.call_state = LOGIN_CALL_DIALED;
    loginwin_set_tick();
}

void account_reset_answered(std::string_view error, bool signup_follows) {
    constexpr std::string_view must_wait = "2FA_CONFIRM_WAIT_";
    // This answer and the next keep the recovery form. "2FA_CONFIRM_WAIT_3600" tells a wait of 1
    // hour and 0 minutes.
    if (error.starts_with(must_wait))
        return loginwin_reset_wait_message(leading_integer(error.substr(must_wait.size())));
    if (error == "2FA_RECENT_CONFIRM")
        return loginwin_message(cat_text(Text::login_reset_cancelled));

    loginwin_set_status(loginwin_error_text(error));
    if (!error.empty())
        return;
    loginwin_reset_recovery_form();
    // The page must be set first, as `loginwin_qr_token` drops a token that comes on another page.
    // When a sign-up follows, the page is left to `loginwin_signup_result`.
    if (!signup_follows) {
        loginwin_set_page(LOGIN_PAGE_QR);
        loginwin_start_qr();
    }
}

void signup_refused(std::string_view error) {
    // With the mark gone `loginwin_take_signup_photo` holds the photo back, and names and photo
    // stay for another try.
    loginwin.signup.sent = false;
    if (error == "PHONE_NUMBER_FLOOD") {
        loginwin_message(cat_text(Text::login_signup_flood));
        loginwin_set_status({});
    } else if (error == "FIRSTNAME_INVALID" || error == "LASTNAME_INVALID") {
        loginwin_set_status(cat_text(Text::login_names_needed));
        loginwin_activate_field(error.starts_with('F') ? loginwin.fields.first_name : loginwin.fields.last_name);
    } else {
        loginwin_set_status(loginwin_error_text(error));
    }
}

} // namespace

void loginwin_connected(std::string_view error) {
    loginwin_set_busy(false);
    loginwin.reconnect_first = false;
    stop_waiting_for_code();
    loginwin_reset_recovery_form();
    loginwin_reset_signup_form();

    // Both wishes are taken before the error is looked at, so a failed connection leaves neither
    // to fire at a later one. The code goes first when both are set.
    const bool code_wanted = std::exchange(loginwin.code_after_connect, false);
    const bool qr_wanted = std::exchange(loginwin.qr_after_connect, false);
    if (!error.empty()) {
        loginwin.status = loginwin_error_text(error);
        loginwin_set_page(LOGIN_PAGE_PHONE);
    } else if (code_wanted) {
        loginwin_send_code();
    } else if (qr_wanted) {
        if (loginwin.page == LOGIN_PAGE_QR)
            loginwin_start_qr();
    } else if (!std::exchange(loginwin.welcome_shown, true)) {
        // Later connections keep the page they find, until a successful login clears the mark.
        loginwin_go_to(LOGIN_PAGE_WELCOME);
    }
}

void loginwin_code_sent(int32_t kind, int32_t length, std::string_view error, int32_t seconds_until_call) {
    loginwin_set_busy(false);
    // A resent code matters only to the code page and may leave the typed digits alone, while a
    // first code wipes them and opens that page.
    if (kind & code_was_resent) {
        loginwin.code.resend_pending = false;
        if (loginwin.page != LOGIN_PAGE_CODE)
            return;
        if (error.empty())
            code_resent(kind, length, seconds_until_call);
        return loginwin_set_status(loginwin_error_text(error));
    }

    take_code_shape(kind, length);
    wipe(loginwin.code.typed);
    if (error.empty())
        start_countdown(seconds_until_call);
    loginwin.status = loginwin_error_text(error);
    loginwin_set_page(LOGIN_PAGE_CODE);
}

void loginwin_password_needed(std::string_view hint, bool was_wrong, Flags<PasswordHintFlag> flags) {
    loginwin_set_busy(false);
    loginwin_reset_signup_form();
    if (!was_wrong)
        loginwin_reset_recovery_form();
    loginwin.password_flags = flags;
    loginwin.hint = hint;
    loginwin.status = was_wrong ? cat_text(Text::login_wrong_password) : "";
    empty_fields({loginwin.fields.password});
    loginwin_set_page(LOGIN_PAGE_PASSWORD);
}

void loginwin_qr_token(std::string_view link_or_error, int32_t rc) {
    if (loginwin.page != LOGIN_PAGE_QR)
        return;
    loginwin.qr = rc == 0 && !link_or_error.empty() ? qr_encode(link_or_error) : std::nullopt;
    // With `rc` 0 the text is a link and no error name, so a fixed name is shown when no QR code
    // came of it.
    loginwin_set_status(loginwin.qr ? "" : loginwin_qr_error_text(rc == 0 ? "QR_TOO_LONG" : link_or_error));
}

void loginwin_recovery_result(RecoveryStep step, std::string_view text, bool signup_follows) {
    loginwin_set_busy(false);
    // A mailed code says nothing about a new password; the other steps end the wait for one.
    // `loginwin_finished` takes the mark, if still set, as a changed password.
    if (step != RecoveryStep::code_mailed)
        loginwin.recovery.new_password_pending = false;

    switch (step) {
    case RecoveryStep::code_mailed:
        loginwin.recovery.email_pattern = text;
        return loginwin_redraw();
    case RecoveryStep::code_accepted:
        empty_fields({loginwin.fields.new_password, loginwin.fields.repeat, loginwin.fields.hint});
        return loginwin_go_to(LOGIN_PAGE_NEW_PASSWORD);
    case RecoveryStep::failed:
        return loginwin_set_status(text == "CODE_INVALID" ? cat_text(Text::login_invalid_code)
                                                          : loginwin_error_text(text));
    case RecoveryStep::unavailable:
        return loginwin_go_to(LOGIN_PAGE_PASSWORD);
    case RecoveryStep::expired:
        loginwin.recovery.email_pattern.clear();
        return loginwin_give_up_on_email();
    case RecoveryStep::account_reset:
        return account_reset_answered(text, signup_follows);
    }
}

void loginwin_signup_result(SignupPrompt prompt, int32_t min_age, std::string_view error, std::string_view terms) {
    loginwin_set_busy(false);
    if (prompt == SignupPrompt::failed)
        return signup_refused(error);
    // Comes after the refusal, which keeps what was typed, and before the assignment, as it
    // empties `signup` whole.
    loginwin_reset_signup_form();
    loginwin.signup = {
        .terms = std::string(terms), .terms_popup = prompt == SignupPrompt::terms_to_accept, .min_age = min_age};
    loginwin_go_to(LOGIN_PAGE_SIGNUP);
}

bool loginwin_finished(int32_t rc) {
    // Read first, because resetting the recovery form clears it. It is returned only if the login
    // succeeds.
    const bool password_changed = loginwin.recovery.new_password_pending;
    loginwin_set_busy(false);
    loginwin_reset_recovery_form();
    stop_waiting_for_code();
    empty_fields({loginwin.fields.password});
    wipe(loginwin.code.typed);
    loginwin.qr.reset();
    loginwin.code_after_connect = false;
    loginwin.qr_after_connect = false;

    if (rc == 0) {
        loginwin.welcome_shown = false;
        loginwin_go_to(LOGIN_PAGE_WELCOME);
        return password_changed;
    }
    loginwin.reconnect_first = true;
    const bool signed_in = rc == to_underlying(SessionFailure::chat_list_unreadable);
    loginwin_set_status(cat_text(signed_in ? Text::chat_list_unreadable : Text::login_failed));
    // Relies on the order of the pages: those after the phone page give way to it, while the phone
    // page and earlier ones stay open.
    if (loginwin.page > LOGIN_PAGE_PHONE)
        loginwin_set_page(LOGIN_PAGE_PHONE);
    return false;
}

void loginwin_set_signup_photo(std::string_view path) {
    if (path.empty())
        return;
    loginwin.signup.photo = path;
    loginwin.signup.photo_retry = false;
    // The new photo takes the picture id of the old one, which therefore has to be forgotten
    // first.
    img_forget(PictureKind::avatar, signup_picture_id);
    img_file_arrived(PictureKind::avatar, signup_picture_id, path);
    loginwin_redraw();
}

std::optional<std::string> loginwin_take_signup_photo() {
    if (!loginwin.signup.sent || loginwin.signup.photo.empty())
        return std::nullopt;
    // Moved out before the reset empties `signup`. The reset also clears `sent`, so a second call
    // returns nothing.
    std::string photo = std::move(loginwin.signup.photo);
    loginwin_reset_signup_form();
    return photo;
}
