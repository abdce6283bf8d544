/*
 * Decides what the main button, the back arrow and the link do on each login page, checks what was
 * typed and sends commands to the worker. Commands that the user must wait for go through request,
 * which puts the window to sleep; the others leave it usable. Pages change through
 * loginwin_set_page, which brings the timer and the visible fields into line with the new page, or
 * through loginwin_go_to, which clears the status as well. When a connection has to be renewed
 * first, a flag in loginwin remembers what was wanted.
 */
#include "base/secret.h"
#include "gui/app/worker_link.h"
#include "gui/kit/confirmations.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/login/login_state.h"
#include "texts/login.h"
#include "texts/program.h"

#include <algorithm>
#include <utility>

// The one state that the login code works on; loginwin_close rebuilds it in place.
LoginWindowState loginwin;

namespace {

// Requesters answer with the number of the button. Any other answer counts as a refusal.
constexpr int first_button = 1;

bool is_active(const TextEdit* field) {
    return loginwin.window && loginwin.window->active_object() == field;
}

bool confirm(TextId title, TextId buttons, TextId question, RequesterFlags flags = {}) {
    // The question goes in as an argument of "%s", so a percent sign in a translation is shown and
    // not read as a format.
    return Requester_Message(loginwin.window, flags, cat_text(title), cat_text(buttons), "%s", cat_text(question))
           == first_button;
}

/// The window sleeps until the answer comes.
void request(WorkerCode code, std::string_view text = {}) {
    // The result of sending becomes the busy state: after false the window stays awake, as there
    // is no answer to wait for.
    loginwin_set_busy(gui_send_cmd1(code, 0, text));
}

// Lets one resend be under way at a time. If sending gives false, the flag stays clear and the
// user can try again.
void request_another_code() {
    if (!loginwin.code.resend_pending)
        loginwin.code.resend_pending = gui_send_cmd(WCMD_RESEND_CODE);
}

void tick() {
    // Counts only on the code page. From 2 the first tick leaves 1; the second reaches 0 and asks
    // for another code. The changed call state then ends the countdown.
    if (loginwin.page == LOGIN_PAGE_CODE && --loginwin.code.call_seconds <= 0) {
        loginwin.code.call_state = LOGIN_CALL_REQUESTING;
        request_another_code();
    }
    // A photo retry lasts for a single tick. It is cleared before loginwin_set_tick, which would
    // otherwise keep the timer running for it.
    loginwin.signup.photo_retry = false;
    loginwin_set_tick();
    loginwin_redraw();
}

void go_to_qr() {
    loginwin_go_to(LOGIN_PAGE_QR);
    loginwin_start_qr();
}

// The flag is cleared so that a connection still being made does not count as a wish for a QR
// code, and the command undoes the one from loginwin_start_qr.
void leave_qr(LoginStep page) {
    loginwin.qr_after_connect = false;
    loginwin.qr.reset();
    gui_send_cmd(WCMD_QR_LOGIN, false);
    loginwin_go_to(page);
}

void submit_phone() {
    const std::string code = loginwin_digits_of(loginwin.fields.country_code);
    const std::string phone = loginwin_digits_of(loginwin.fields.phone);
    // Return in the code field means "next field" while the number is empty. A code of one digit
    // does not qualify and goes on to the check below.
    if (is_active(loginwin.fields.country_code) && code.size() > 1 && phone.empty())
        return loginwin_activate_field(loginwin.fields.phone);
    // Code and number are counted together: "1" alone gives 1 digit and is refused, "1" with "5"
    // passes.
    if (code.size() + phone.size() <= 1) {
        loginwin_set_status(cat_text(Text::login_invalid_phone));
        return loginwin_activate_field(loginwin.fields.phone);
    }
    loginwin.phone_to_send = format_text("+%s%s", code, phone);
    // The code page's title shows the number as the user typed it.
    std::string_view typed = loginwin.fields.phone->text();
    // For a field of nothing but spaces find_first_not_of gives npos, and the minimum then removes
    // the whole text. "  79 11" with code 44 is shown as "+44 79 11", while "+447911" is sent.
    typed.remove_prefix(std::min(typed.find_first_not_of(' '), typed.size()));
    loginwin.phone_display = format_text("+%s %s", code, typed);
    loginwin_set_status({});
    loginwin_send_code();
}

void submit_unless_empty(WorkerCode code, std::string_view text) {
    if (!text.empty())
        request(code, text);
}

void submit_email_code() {
    const std::string code = loginwin_read_field(loginwin.fields.email_code);
    const bool loses_data = loginwin.password_flags.has(PasswordHintFlag::has_secure_values);
    // The warning about lost data appears only once there is a code to send, and a refusal leaves
    // the page and the code as they are.
    if (code.empty()
        || (loses_data && !confirm(Text::program_name, Text::login_continue_buttons, Text::login_passport_warning)))
        return;
    request(WCMD_RECOVERY_CODE, code);
}

// Checks in the order of the fields and puts the cursor where something is missing or wrong.
// Nothing is sent until the checks have passed.
void loginwin_submit_new_password() {
    const LoginFields& fields = loginwin.fields;
    // A view and not a string, which spares another copy of the password in memory. It is valid
    // while the field's text stays unchanged.
    const std::string_view password = fields.new_password->text();
    if (password.empty())
        return loginwin_activate_field(fields.new_password);
    if (password != fields.repeat->text()) {
        // An empty repetition was simply not reached yet, so the cursor moves there without a
        // complaint.
        if (!fields.repeat->text().empty())
            loginwin_set_status(cat_text(Text::login_passwords_differ));
        return loginwin_activate_field(fields.repeat);
    }
    // An empty hint cannot match here, because the password is known not to be empty.
    if (password == fields.hint->text()) {
        loginwin_set_status(cat_text(Text::login_hint_is_password));
        return loginwin_activate_field(fields.new_password);
    }

    loginwin_set_status({});
    loginwin.recovery.new_password_pending = true;
    std::string lines;
    lines.reserve(WorkerMsg::InlineText::capacity); // so that no unwiped copy is left behind
    // The worker gets the password and the hint split by a line break. The text is wiped as soon
    // as request returns, so nothing may hold on to this view.
    request(WCMD_RECOVER_PASSWORD, lines.append(password).append("\n").append(fields.hint->text()));
    wipe(lines);
}

// Repeats the terms until they are accepted or finally declined. With no least age the label is
// empty and the check box has no say.
bool ask_to_accept_terms() {
    const int32_t min_age = loginwin.signup.min_age;
    const std::string age_label = min_age > 0 ? cat_format(Text::login_confirm_age, min_age) : "";
    while (true) {
        // Made anew in each round, so the box starts unticked again.
        RequesterCheck old_enough{age_label};
        const int answer =
            Requester_MessageCheck(loginwin.window, {}, cat_text(Text::login_terms),
                                   cat_text(Text::login_terms_buttons), old_enough, "%s", loginwin.signup.terms);
        // Accepting without the tick meets neither condition, and the terms are shown once more.
        if (answer == first_button && (old_enough.checked || min_age <= 0))
            return true;
        // Declining leads to a second question; its first button returns to the terms and any
        // other gives up.
        if (answer != first_button
            && !confirm(Text::login_terms, Text::login_declined_buttons, Text::login_terms_declined))
            return false;
    }
}

void loginwin_submit_signup() {
    TextEdit* checked_first = loginwin.fields.first_name;
    TextEdit* checked_second = loginwin.fields.last_name;
    // The field without the cursor is checked first. With both names empty, Return in the first
    // name thus moves to the last name and does not stay put.
    if (is_active(checked_first))
        std::swap(checked_first, checked_second);
    for (TextEdit* field : {checked_first, checked_second}) {
        if (loginwin_read_field(field).empty())
            return loginwin_activate_field(field);
    }

    LoginWindowState::Signup& signup = loginwin.signup;
    if (!signup.terms.empty() && signup.terms_popup && !signup.terms_accepted && !ask_to_accept_terms())
        return;
    // Also set when no question was needed, so a second try with the same state does not ask.
    signup.terms_accepted = true;
    signup.sent = true;
    loginwin_set_status({});
    request(WCMD_SIGN_UP, format_text("%s\n%s", loginwin_read_field(loginwin.fields.first_name),
                                      loginwin_read_field(loginwin.fields.last_name)));
}

void forgot_password() {
    // Without a recovery address the page stays. The way out is the reset link, and setting the
    // status redraws the window so that it appears.
    if (!loginwin.password_flags.has(PasswordHintFlag::has_recovery)) {
        loginwin_message(cat_text(Text::login_no_recovery_email));
        loginwin.recovery.reset_link_shown = true;
        return loginwin_set_status({});
    }
    loginwin_set_field_text(loginwin.fields.email_code, "");
    loginwin_go_to(LOGIN_PAGE_EMAIL_CODE);
    // With an address pattern at hand, coming back to this page does not send the command a second
    // time.
    if (loginwin.recovery.email_pattern.empty())
        gui_send_cmd(WCMD_PASSWORD_RECOVERY);
}

} // namespace

void loginwin_set_page(LoginStep page) {
    // Set first, because both calls below decide by the current page. The status is left alone
    // here, which suits the trip to the country list and back.
    loginwin.page = page;
    loginwin_set_tick();
    loginwin_show_fields();
}

void loginwin_go_to(LoginStep page) {
    loginwin.status.clear();
    loginwin_set_page(page);
}

void loginwin_set_status(std::string_view status) {
    loginwin.status = status;
    loginwin_redraw();
}

void loginwin_set_busy(bool busy) {
    // The window hears of a change only, so calls that repeat a value do not pile up sleeps.
    // Without a window the state is still recorded.
    if (std::exchange(loginwin.busy, busy) != busy && loginwin.window)
        loginwin.window->set(MUIA_Window_Sleep, busy);
}

// Works out from the state whether a tick is needed, so it has to be called after the page, the
// call state or the photo retry changes. A running timer is left alone, as a restart would stretch
// the current second.
void loginwin_set_tick() {
    const bool waits = (loginwin.page == LOGIN_PAGE_CODE && loginwin.code.call_state == LOGIN_CALL_COUNTDOWN)
                       || (loginwin.page == LOGIN_PAGE_SIGNUP && loginwin.signup.photo_retry);
    if (!waits)
        loginwin.timer.stop();
    else if (!loginwin.timer.is_running())
        loginwin.timer.start(1s, tick);
}

void loginwin_next() {
    // Return or a click must not send a second command while the first awaits its answer.
    if (loginwin.busy)
        return;
    switch (loginwin.page) {
    case LOGIN_PAGE_WELCOME:
        return go_to_qr();
    case LOGIN_PAGE_QR:
        return leave_qr(LOGIN_PAGE_PHONE);
    case LOGIN_PAGE_PHONE:
        return submit_phone();
    case LOGIN_PAGE_CODE:
        return submit_unless_empty(WCMD_SIGN_IN, loginwin.code.typed);
    case LOGIN_PAGE_PASSWORD:
        return submit_unless_empty(WCMD_CHECK_PASSWORD, loginwin.fields.password->text());
    case LOGIN_PAGE_EMAIL_CODE:
        return submit_email_code();
    case LOGIN_PAGE_NEW_PASSWORD:
        return loginwin_submit_new_password();
    case LOGIN_PAGE_SIGNUP:
        return loginwin_submit_signup();
    // Return in the search field chooses a country by itself, so there is nothing to submit here.
    case LOGIN_PAGE_COUNTRIES:
        return;
    }
}

void loginwin_back() {
    switch (loginwin.page) {
    case LOGIN_PAGE_WELCOME:
        return;
    case LOGIN_PAGE_QR:
        return leave_qr(LOGIN_PAGE_WELCOME);
    case LOGIN_PAGE_PHONE:
        return go_to_qr();
    case LOGIN_PAGE_CODE:
    case LOGIN_PAGE_PASSWORD:
    case LOGIN_PAGE_SIGNUP:
        return loginwin_go_to(LOGIN_PAGE_PHONE);
    case LOGIN_PAGE_COUNTRIES:
        return loginwin_set_page(LOGIN_PAGE_PHONE);
    case LOGIN_PAGE_EMAIL_CODE:
        return loginwin_go_to(LOGIN_PAGE_PASSWORD);
    case LOGIN_PAGE_NEW_PASSWORD:
        return loginwin_go_to(LOGIN_PAGE_EMAIL_CODE);
    }
}

// Handles the pages for which link_text in the layout offers a link; a link added there needs its
// case here.
void loginwin_follow_link() {
    switch (loginwin.page) {
    case LOGIN_PAGE_QR:
        return leave_qr(LOGIN_PAGE_PHONE);
    case LOGIN_PAGE_PHONE:
        return go_to_qr();
    case LOGIN_PAGE_CODE:
        return request_another_code();
    case LOGIN_PAGE_PASSWORD:
        return forgot_password();
    case LOGIN_PAGE_EMAIL_CODE:
        return loginwin_give_up_on_email();
    default:
        return;
    }
}

void loginwin_start_qr() {
    // The old symbol goes at once, and the layout plans with the usual size until a new one
    // arrives.
    loginwin.qr.reset();
    loginwin.qr_after_connect = loginwin.reconnect_first;
    if (loginwin.reconnect_first)
        gui_send_cmd(WCMD_SESSION_START);
    else
        gui_send_cmd(WCMD_QR_LOGIN, true);
}

// Expects phone_to_send to be filled in. If the session has to start first, the flag keeps the
// wish for a code and the number stays in loginwin.
void loginwin_send_code() {
    loginwin.code_after_connect = loginwin.reconnect_first;
    if (loginwin.reconnect_first)
        request(WCMD_SESSION_START);
    else
        request(WCMD_SEND_CODE, loginwin.phone_to_send);
}

void loginwin_type_digit(char digit) {
    auto& code = loginwin.code;
    // A length of 0 means unknown, and then the longest login code is the limit.
    if (code.typed.size() >= (code.length > 0 ? code.length : longest_login_code))
        return;
    code.typed += digit;
    loginwin_set_status({});
    // With a length of 5 the fifth digit sends the code and a sixth is ignored. With an unknown
    // length this cannot be true after a digit, so the user sends the code with the button.
    if (code.typed.size() == code.length)
        request(WCMD_SIGN_IN, code.typed);
}

void loginwin_open_countries() {
    loginwin_set_field_text(loginwin.fields.search, "");
    // Filled after the search is emptied, so the list opens with the result for an empty search
    // and not the last one.
    loginwin_fill_country_list();
    loginwin_set_page(LOGIN_PAGE_COUNTRIES);
}

void loginwin_show_terms() {
    Requester_Message(loginwin.window, {}, cat_text(Text::login_terms), cat_text(Text::ok_button), "%s",
                      loginwin.signup.terms);
}

void loginwin_ask_for_reset() {
    if (confirm(Text::program_name, Text::login_reset_buttons, Text::login_reset_question, RequesterFlag::warning))
        request(WCMD_RESET_ACCOUNT);
}

void loginwin_give_up_on_email() {
    loginwin_message(cat_text(Text::login_email_lost));
    // From here on the password page offers the account reset, as it does when there is no
    // recovery address.
    loginwin.recovery.reset_link_shown = true;
    loginwin_set_field_text(loginwin.fields.email_code, "");
    loginwin_go_to(LOGIN_PAGE_PASSWORD);
}

void loginwin_message(std::string_view text) {
    gui_notice(loginwin.window, text);
}
