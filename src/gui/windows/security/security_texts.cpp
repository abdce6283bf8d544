// The words of each security page: its title, heading, explanation, link, main button and field labels.

#include "base/format.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/windows/security/security_state.h"
#include "texts/security.h"

namespace {

// Chooses the words for whatever the security window is showing, from the state that
// `secwin_state()` shares, and changes none of it. The page functions go by `secwin.state` and by
// the flags that give one page several uses, such as `password_entry` and `mode`, so these have to
// be up to date before a text is asked for. A heading, link or button that a page lacks comes back
// as an empty text. The two functions at the end do not depend on the page and only put seconds
// into words.
SecurityWindow& secwin = secwin_state();

const PasswordState& password() {
    return secwin.password;
}

} // namespace

std::string secwin_page_title() {
    switch (secwin.state) {
    case SecurityState::password:
        return std::string(cat_text(Text::security_password_title));
    case SecurityState::hint:
        return std::string(cat_text(Text::security_hint_title));
    case SecurityState::recovery_email:
    case SecurityState::email_code:
        return std::string(cat_text(Text::security_recovery_email_title));
    case SecurityState::login_email:
    case SecurityState::login_code:
        return std::string(cat_text(Text::security_login_email_title));
    case SecurityState::passcode:
    case SecurityState::passcode_overview:
        return std::string(cat_text(Text::local_passcode));
    default:
        return std::string(cat_text(Text::settings_two_step));
    }
}

std::string secwin_heading() {
    TextId text{};
    switch (secwin.state) {
    case SecurityState::introduction:
        text = Text::settings_two_step;
        break;
    case SecurityState::password:
        // The order of the tests matters: asking for the existing password comes first, and
        // `disable_link`, set from `recovery_flow` on entering the page, makes an account that
        // still has a password read as creating one rather than changing it.
        text = secwin.password_entry                               ? Text::security_your_password
               : password().has_password() && !secwin.disable_link ? Text::security_change_password
                                                                   : Text::security_create_password;
        break;
    case SecurityState::hint:
        text = Text::security_add_hint;
        break;
    case SecurityState::recovery_email:
        text = password().has_recovery() ? Text::security_change_recovery_email : Text::security_add_recovery_email;
        break;
    case SecurityState::email_code:
        text = password().unconfirmed_email.empty() ? Text::security_password_recovery
                                                    : Text::security_confirm_recovery_email;
        break;
    case SecurityState::login_email:
        text = Text::security_enter_new_email;
        break;
    case SecurityState::login_code:
        text = Text::security_check_new_email;
        break;
    case SecurityState::passcode:
        text = secwin.mode == PasscodeMode::create ? Text::security_create_passcode : Text::security_enter_passcode;
        break;
    default:
        return {};
    }
    return std::string(cat_text(text));
}

std::string secwin_description() {
    std::string text;
    switch (secwin.state) {
    case SecurityState::introduction:
        text = cat_text(Text::security_two_step_about);
        break;
    case SecurityState::password:
        text = cat_text(secwin.password_entry ? Text::security_password_about : Text::security_new_password_about);
        break;
    case SecurityState::hint:
        text = cat_text(Text::security_hint_about);
        break;
    case SecurityState::recovery_email:
        text = cat_text(Text::security_recovery_email_about);
        break;
    case SecurityState::email_code:
        text =
            cat_format(Text::security_code_sent_to,
                       password().unconfirmed_email.empty() ? secwin.recovery_pattern : password().unconfirmed_email);
        break;
    case SecurityState::login_email:
        text = cat_text(Text::security_login_email_about);
        break;
    case SecurityState::login_code:
        text = cat_format(Text::security_login_code_about, secwin.email);
        break;
    case SecurityState::passcode:
        text = cat_text(Text::security_passcode_about);
        break;
    default:
        break;
    }
    return std::string(cut_text(text, 400));
}

std::string secwin_passcode_note() {
    // No passcode is chosen while the current one is asked for, so the advice on strength is left
    // out; creating and changing both get it.
    if (secwin.mode == PasscodeMode::enter_current)
        return std::string(cat_text(Text::security_passcode_click));
    return format_text("%s\n\n%s", cat_text(Text::security_passcode_click),
                       cat_text(Text::security_passcode_guessable));
}

std::string_view secwin_link_text() {
    switch (secwin.state) {
    case SecurityState::password:
        // Where a new password is chosen, a link appears only in the recovery flow, which sets
        // `disable_link`.
        if (!secwin.password_entry)
            return secwin.disable_link ? cat_text(Text::security_disable) : std::string_view();
        // `reset_date` decides between three links. With the clock at 1'000, a date of 1'060 is
        // still ahead and offers to cancel, 1'000 is reached and offers the reset itself, and 0
        // leaves the link for a forgotten password.
        if (password().reset_date > time_now())
            return cat_text(Text::security_cancel_reset);
        return cat_text(password().reset_date != 0 ? Text::security_reset_password : Text::security_forgot_password);
    case SecurityState::hint:
        return cat_text(Text::security_skip_hint);
    case SecurityState::recovery_email:
        return secwin.email_only ? std::string_view() : cat_text(Text::security_skip_email);
    case SecurityState::email_code:
        // `recovery_pattern` is filled on entering the page only when an answer brought one, which
        // marks a password recovery; without it the code confirms an address and can be sent
        // again. `secwin_button_label` makes the same distinction.
        return cat_text(secwin.recovery_pattern.empty() ? Text::security_resend_code
                                                        : Text::security_email_unreachable);
    default:
        return {};
    }
}

std::string_view secwin_button_label() {
    switch (secwin.state) {
    case SecurityState::introduction:
        return cat_text(Text::security_create_password);
    case SecurityState::password:
        return cat_text(secwin.password_entry ? Text::security_submit_password : Text::security_continue);
    case SecurityState::hint:
        return cat_text(Text::security_continue);
    case SecurityState::recovery_email:
        return cat_text(Text::security_save_and_finish);
    case SecurityState::email_code:
        return cat_text(secwin.recovery_pattern.empty() ? Text::security_confirm_and_finish
                                                        : Text::security_submit_password);
    case SecurityState::login_email:
        return cat_text(Text::security_confirm);
    case SecurityState::passcode:
        return cat_text(secwin.mode == PasscodeMode::enter_current ? Text::security_submit_passcode
                                                                   : Text::security_save_passcode);
    // The pages that end here are the ones on which `secwin_submit` does nothing.
    default:
        return {};
    }
}

// Fields 0 and 1 serve both the cloud password and the passcode, and field 3 both kinds of e-mail
// address, so their labels depend on the page. `set_placeholders` makes the same choices for the
// fields themselves and has to change along with this.
std::string_view secwin_field_label(size_t field) {
    const bool passcode = secwin.state == SecurityState::passcode;
    switch (field) {
    case 0:
        if (passcode)
            return cat_text(secwin.mode == PasscodeMode::create ? Text::security_enter_a_passcode
                                                                : Text::security_enter_local_passcode);
        return cat_text(secwin.password_entry ? Text::security_enter_current_password
                                              : Text::security_enter_new_password);
    case 1:
        return cat_text(passcode ? Text::security_reenter_passcode : Text::security_reenter_password);
    case 2:
        return cat_text(Text::security_hint_placeholder);
    case 3:
        return cat_text(secwin.state == SecurityState::login_email ? Text::security_enter_login_email
                                                                   : Text::security_enter_recovery_email);
    default:
        return cat_text(Text::security_enter_code);
    }
}

// Odd seconds are dropped: 5'400 gives 1 hour and 5'400 % 3'600 / 60 = 30 minutes, and 90 gives
// one minute. The singular texts serve a lone hour or a lone minute.
std::string secwin_period_text(int32_t seconds) {
    const int32_t hours = seconds / 3'600;
    const int32_t minutes = seconds % 3'600 / 60;
    // Anything under a minute, 0 included, reads as zero hours rather than as zero minutes.
    if (hours == 0 && minutes == 0)
        return cat_format(Text::n_hours, 0);
    if (hours == 0)
        return minutes == 1 ? std::string(cat_text(Text::one_minute)) : cat_format(Text::n_minutes, minutes);
    if (minutes == 0)
        return hours == 1 ? std::string(cat_text(Text::one_hour)) : cat_format(Text::n_hours, hours);
    return cat_format(Text::security_hours_minutes, hours, minutes);
}

std::string secwin_wait_text(int64_t seconds) {
    // A wait that is already over counts as 0 and reads "0:00".
    seconds = std::max<int64_t>(seconds, 0);
    if (seconds < 3'600)
        return format_text("%ld:%02ld", static_cast<long>(seconds / 60), static_cast<long>(seconds % 60));
    // A wait of hours reads in whole hours until it is two days long, then in days; both rounded up.
    const int64_t hours = (seconds + 3'599) / 3'600;
    // Rounded up, 3'600 seconds are one hour and 3'601 are two. The test is on the rounded hours,
    // so the change to days comes just above 47 hours: 169'201 seconds round to 48 hours and read
    // as 2 days. No text for a single day is needed, since the result here is at least 2.
    if (hours < 48)
        return hours == 1 ? std::string(cat_text(Text::one_hour)) : cat_format(Text::n_hours, hours);
    const int64_t days = (seconds + 86'399) / 86'400;
    return cat_format(Text::n_days, days);
}
