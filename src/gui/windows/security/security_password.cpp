// The cloud password on the security pages: what they ask the worker, and what they make of its answers. The login
// e-mail is changed through the same command.

#include "base/ascii.h"
#include "base/format.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/security/security_state.h"
#include "gui/windows/security/security_window.h"
#include "platform/desktop/mui/group.h"
#include "platform/desktop/mui/window.h"
#include "texts/security.h"

namespace {

// The limit in bytes for a command's joined lines, applied in lines_of.
constexpr size_t command_text_size = 511;
// The longest text kept from each field of the password state, and from the pattern that a
// recovery request returns.
constexpr size_t pattern_size = 127;
constexpr size_t recovery_code_size = 63;
// In seconds: the least wait that is named after a recently cancelled reset, however close the
// date is.
constexpr int64_t shortest_wait = 60;

SecurityWindow& secwin = secwin_state();

/// The lines of a command, in memory that is wiped.
SecretText lines_of(std::initializer_list<std::string_view> lines) {
    SecretBytes joined;
    for (const std::string_view& line : lines) {
        // Compares addresses, not contents, so that every line but the first gets a separator.
        // Empty lines keep their place: "a", "b", "" and "" become "a\nb\n\n", and the position of
        // a line tells its meaning.
        if (&line != lines.begin())
            joined.push_back('\n');
        joined.insert(joined.end(), line.begin(), line.end());
    }
    // The cut falls at the end, so the first lines, which hold the password or the recovery code,
    // are the last to be touched.
    if (joined.size() > command_text_size)
        joined.resize(command_text_size);
    return SecretText(text_of(joined));
}

bool too_many_tries(std::string_view error) {
    // Only the beginning is compared because the number of seconds follows it, as in
    // FLOOD_WAIT_30.
    return error.starts_with("FLOOD_WAIT_") || error.starts_with("FLOOD_PREMIUM_WAIT_");
}

// Both names mean that the password sent does not fit the account now. On the entry page this is
// reported as a wrong password; on later pages, where the password was accepted before, the pages
// close.
bool password_is_stale(std::string_view error) {
    return error == "PASSWORD_HASH_INVALID" || error == "SRP_PASSWORD_CHANGED";
}

/// "Please re-enter your password." and the pages close.
bool secwin_check_password_changed(std::string_view error) {
    // True means that the pages are already closed, so a caller must return without setting a
    // status or a field mark.
    if (!password_is_stale(error))
        return false;
    secwin_info(cat_text(Text::security_reenter_password_notice));
    secwin_close_and_wipe();
    return true;
}

/// A failure that has no words of its own shows the service's name for it.
void status_of_error(std::string_view error) {
    if (error.empty())
        return secwin_set_status(Text::security_server_error);
    secwin_set_status_text(error);
}

// Sends what the pages have gathered. The order of the lines is fixed: current password and e-mail
// for an e-mail change; current password, new password, hint and e-mail for a full change.
void secwin_send_password_settings() {
    if (secwin.email_only) {
        const SecretText text = lines_of({secwin.current_password.reveal(), secwin.email});
        secwin_send_password_cmd(PasswordOp::change_email, 0, text.reveal());
        return;
    }
    const SecretText text =
        lines_of({secwin.current_password.reveal(), secwin.new_password.reveal(), secwin.hint, secwin.email});
    // The number tells the worker whether an e-mail goes with the change: 0 for an empty one,
    // otherwise 1.
    secwin_send_password_cmd(PasswordOp::change, secwin.email.empty() ? 0 : 1, text.reveal());
}

void request_reset() {
    secwin_send_password_cmd(PasswordOp::reset, 0, {});
}

std::string wait_until_text(UnixTime date, int64_t at_least) {
    // The floor also covers dates gone by: with a floor of 60, a date 20 seconds ahead is shown as
    // 60 seconds, and with a floor of 0 a past date is shown as 0.
    return secwin_wait_text(std::max<int64_t>(at_least, date - time_now()));
}

// Works with the password state last received as well as with the answer: date serves only the
// message for result "2", while the rest looks at secwin.password.
void answer_reset(std::string_view result, int32_t date) {
    if (result == "2")
        secwin_info(cat_format(Text::security_reset_recently_cancelled, wait_until_text(date, shortest_wait)));
    if (secwin.state == SecurityState::email_code) {
        // On the code page a reset that is now waiting makes the code needless, so the remaining
        // time is told and the pages close. Without such a date the page stays.
        if (secwin.password.reset_date > time_now()) {
            secwin_info(cat_format(Text::security_reset_in, wait_until_text(secwin.password.reset_date, 0)));
            secwin_close_and_wipe();
        }
        return;
    }
    // reset_requested is true only when the waiting time was over at the click. If the account
    // then has no password, the reset was carried out and not merely begun.
    if (secwin.state == SecurityState::password && secwin.password_entry && secwin.reset_requested
        && !secwin.password.has_password()) {
        secwin_info(cat_text(Text::security_two_step_disabled));
        return secwin_close_and_wipe();
    }
    // secwin_check_state may close or switch the page; a redraw is wanted only when it did not.
    if (!secwin_check_state())
        secwin_redraw();
    secwin_update_timer();
}

// Runs after secwin_reply has cleared pending and made sure that the page is still the one that
// sent the command. Handlers may therefore change pages or send again.
void answer_success(PasswordOp operation, int32_t number, std::string_view text) {
    switch (operation) {
    case PasswordOp::check:
        // The password must be copied before the wipe, as the field is its only source here.
        secwin.current_password = SecretText(secwin_field_text(0));
        secwin_wipe_field(0);
        return secwin_goto_page(SecurityState::password_overview);
    case PasswordOp::change:
    case PasswordOp::change_email:
        // A change sent from the overview is the one that removes the password (see
        // secwin_password_row), so there is no overview to return to.
        if (secwin.state == SecurityState::password_overview)
            return secwin_close_and_wipe();
        // The service wants the address confirmed first. The number is kept as the announced
        // length, and hint and e-mail are not cleared yet.
        if (text == email_unconfirmed_answer) {
            secwin.announced_length = number;
            return secwin_goto_page(SecurityState::email_code);
        }
        // After an e-mail change new_password is empty, and the current password stays valid for
        // further commands.
        if (!secwin.new_password.empty()) {
            secwin.current_password = std::move(secwin.new_password);
            secwin.new_password.clear();
        }
        secwin.hint.clear();
        secwin.email.clear();
        return secwin_goto_page(SecurityState::password_overview);
    // The password to go on with is the saved current one, or else the saved new one. With
    // neither, the overview would have no password for its commands, so the pages close.
    case PasswordOp::confirm_email: {
        SecretText& kept =
            secwin.saved_current_password.empty() ? secwin.saved_new_password : secwin.saved_current_password;
        if (kept.empty())
            return secwin_close_and_wipe();
        secwin.current_password = std::move(kept);
        secwin.saved_current_password.clear();
        secwin.saved_new_password.clear();
        return secwin_goto_page(SecurityState::password_overview);
    }
    case PasswordOp::resend_email:
        if (secwin_check_state())
            return;
        // Removes what a refused code left behind: answer_failure sets a status and marks field 4.
        secwin.status.clear();
        secwin.field_error[4] = false;
        secwin.code_resent = true;
        return secwin_redraw();
    case PasswordOp::cancel_email:
    case PasswordOp::decline_reset:
        if (!secwin_check_state())
            secwin_redraw();
        return secwin_update_timer();
    case PasswordOp::reset:
        return answer_reset(text, number);
    case PasswordOp::request_recovery:
        secwin.received_pattern = cut_text(text, pattern_size);
        return secwin_goto_page(SecurityState::email_code);
    // The code is kept because the recover command has to send it again. The recovery flow knows
    // no old password, so both passwords are emptied, and the flag makes the hint page end in a
    // recover command instead of going on to the e-mail page.
    case PasswordOp::check_recovery_code:
        secwin.current_password.clear();
        secwin.new_password.clear();
        secwin.recovery_code = secwin_code_digits();
        secwin.recovery_flow = true;
        return secwin_goto_page(SecurityState::password);
    case PasswordOp::recover:
        // From the password page, recover was sent by the link with an empty new password, which
        // removes the password. From the hint page it sets a new one, which becomes the current
        // password below.
        if (secwin.state == SecurityState::password) {
            secwin_info(cat_text(Text::security_two_step_disabled));
            return secwin_close_and_wipe();
        }
        secwin.recovery_flow = false;
        secwin.recovery_code.clear();
        secwin.hint.clear();
        secwin.current_password = std::move(secwin.new_password);
        secwin.new_password.clear();
        return secwin_goto_page(SecurityState::password_overview);
    case PasswordOp::send_login_email:
        secwin.announced_length = number;
        return secwin_goto_page(SecurityState::login_code);
    case PasswordOp::verify_login_email:
        return secwin_close_and_wipe();
    // secwin_reply returns before this point for a refresh; the case is here to complete the
    // switch.
    case PasswordOp::refresh:
        return;
    }
}

/// A change without an answer may have been made: the box says so, and the pages follow the state that the service
/// gives next. Anything else is only to be tried again.
void answer_unanswered(PasswordOp operation) {
    // Listed are the operations that alter something at the service. The others, such as checking
    // a password or asking for a code, can simply be repeated, so a status line is enough.
    switch (operation) {
    case PasswordOp::change:
    case PasswordOp::change_email:
    case PasswordOp::confirm_email:
    case PasswordOp::cancel_email:
    case PasswordOp::reset:
    case PasswordOp::decline_reset:
    case PasswordOp::recover:
    case PasswordOp::verify_login_email:
        secwin_info(cat_text(Text::chat_change_unanswered));
        // This can send only because secwin_reply has cleared pending already.
        return secwin_request_state();
    default:
        return secwin_set_status(Text::security_no_answer);
    }
}

// The text is the service's name for the error. Known names become a status in words, often with a
// mark on the field to correct; a few close the pages because the step cannot be finished.
void answer_failure(PasswordOp operation, std::string_view error) {
    const bool flood = too_many_tries(error);
    switch (operation) {
    case PasswordOp::check:
        // The password was typed just now, so a stale one simply means a wrong one here, and the
        // page stays open for another try.
        secwin_set_status(flood                      ? Text::security_too_many_tries
                          : password_is_stale(error) ? Text::security_wrong_password
                                                     : Text::security_server_error);
        return secwin_flag(0, true);
    case PasswordOp::change:
    case PasswordOp::change_email:
        if (secwin.state == SecurityState::password_overview) {
            // The overview has no line for a status.
            if (!secwin_check_password_changed(error))
                secwin_info(error.empty() ? cat_text(Text::security_server_error) : error);
            return;
        }
        if (flood)
            return secwin_set_status(Text::security_too_many_tries);
        // The password accepted at the start no longer fits, so more typing on this page would not
        // help.
        if (secwin_check_password_changed(error))
            return;
        if (error == "EMAIL_INVALID") {
            secwin_set_status(Text::security_invalid_email);
            return secwin_flag(3);
        }
        return status_of_error(error);
    case PasswordOp::confirm_email:
    case PasswordOp::check_recovery_code:
        // The recovery itself is gone, so no other code could succeed and the pages close.
        if (operation == PasswordOp::check_recovery_code
            && (error == "PASSWORD_RECOVERY_NA" || error == "PASSWORD_RECOVERY_EXPIRED"))
            return secwin_close_and_wipe();
        // An expired address is named only for confirm_email; for a recovery code the same error
        // gets the general text.
        secwin_set_status(flood                     ? Text::security_too_many_tries
                          : error == "CODE_INVALID" ? Text::security_invalid_code
                          : error == "EMAIL_HASH_EXPIRED" && operation == PasswordOp::confirm_email
                              ? Text::security_email_expired
                              : Text::security_server_error);
        return secwin_flag(4);
    case PasswordOp::resend_email:
        return secwin_set_status(Text::security_server_error);
    case PasswordOp::cancel_email:
    case PasswordOp::decline_reset:
        // The state may have moved all the same; what did not happen must not look as if it had.
        if (secwin_check_state())
            return;
        secwin_update_timer();
        // Cancel and decline report like a failed reset: in the status line of the code and
        // password pages, in a message box anywhere else.
        [[fallthrough]];
    case PasswordOp::reset:
        // What did not happen must not look as if it had.
        if (secwin.state == SecurityState::email_code || secwin.state == SecurityState::password)
            return status_of_error(error);
        return secwin_info(error.empty() ? cat_text(Text::security_server_error) : error);
    case PasswordOp::request_recovery:
    case PasswordOp::recover:
        if (flood)
            return secwin_set_status(Text::security_too_many_tries);
        return secwin_set_status(Text::security_server_error);
    case PasswordOp::send_login_email:
        if (flood)
            return secwin_set_status(Text::security_too_many_tries);
        // Both errors mark the address field, but only an invalid address is called so; the other
        // gets the general text.
        if (error == "EMAIL_INVALID" || error == "EMAIL_NOT_SETUP") {
            secwin_set_status(error == "EMAIL_INVALID" ? Text::security_invalid_email : Text::security_server_error);
            return secwin_flag(3, true);
        }
        return status_of_error(error);
    case PasswordOp::verify_login_email:
        // The mark is set for every failure, a flood included, and goes to the code cells as a
        // whole.
        secwin.field_error[code_cells_flag] = true;
        secwin_set_status(flood                           ? Text::security_too_many_tries
                          : error == "EMAIL_NOT_ALLOWED"  ? Text::security_email_not_allowed
                          : error == "CODE_INVALID"       ? Text::security_invalid_code
                          : error == "EMAIL_HASH_EXPIRED" ? Text::security_email_expired
                                                          : Text::security_server_error);
        return;
    case PasswordOp::refresh:
        return;
    }
}

void take_password_state(WorkerMsg& event) {
    // In this event a holds the flag bits, b the reset date, and the text the tab-separated
    // fields.
    secwin_password_state(event.a, event.b, event.text.view());
    // Called after the new values are stored, so whatever it sets off finds them in place.
    security_state_changed();
}

void take_password_answer(WorkerMsg& event) {
    // Here a is the operation, b its number, such as a code length or a reset date, and rc decides
    // between success, no answer and failure.
    secwin_reply(static_cast<PasswordOp>(event.a), event.b, event.rc, event.text.view());
    security_state_changed();
}

} // namespace

// Sends one command and puts the window to sleep until secwin_reply. False means that nothing was
// sent, either because another command, passcode ones included, is still out, or because the
// worker is absent or did not take it.
bool secwin_send_password_cmd(PasswordOp operation, int32_t number, std::string_view text) {
    if (secwin.pending != 0 || !gui_has_worker())
        return false;
    // Zero stands for no command, so an operation sent this way must have a value other than zero.
    // It is set before the send and taken back if that fails.
    secwin.pending = static_cast<int32_t>(operation);
    secwin.state_at_send = secwin.state;
    if (!gui_send_cmd(WCMD_CLOUD_PASSWORD, operation, number, text)) {
        secwin.pending = 0;
        return false;
    }
    secwin_sleep(true);
    return true;
}

void secwin_request_state() {
    // A refresh does not occupy pending or put the window to sleep; it only has to wait for a
    // running command. Clearing load_rc, once the command is taken, makes the summary show loading
    // again instead of the old failure.
    if (gui_has_worker() && secwin.pending == 0 && gui_send_cmd1(WCMD_CLOUD_PASSWORD, PasswordOp::refresh))
        secwin.password.load_rc = 0;
}

void secwin_request_missing_state() {
    // A load_rc of 0 is not taken as a failure, so repeated calls do not pile up requests while
    // one is under way.
    if (!secwin.password.received && secwin.password.load_rc != 0)
        secwin_request_state();
}

// Leaves a page whose subject has vanished from the password state. True means that the page was
// closed or replaced, and the caller must not redraw it or set its status.
bool secwin_check_state() {
    // While a command is out the state may already show its effect; the reply has to find the page
    // that sent it.
    if (secwin.pending != 0)
        return false;
    if (secwin.state == SecurityState::password_overview && !secwin.password.has_password()) {
        secwin_close_and_wipe();
        return true;
    }
    // The code page serves two purposes. It is obsolete only when there is neither an address to
    // confirm nor a recovery under way.
    if (secwin.state == SecurityState::email_code && secwin.password.unconfirmed_email.empty()
        && secwin.recovery_pattern.empty()) {
        secwin_close_and_wipe();
        return true;
    }
    if (secwin.state == SecurityState::login_code && secwin.password.login_email.empty()) {
        secwin.email.clear();
        // With pages to go back to, only the login code page is left; otherwise the whole set
        // closes.
        if (secwin.back_stack.empty()) {
            secwin_close_and_wipe();
        } else {
            // Taken as a copy, since pop_back destroys the element that back() refers to.
            const SecurityState previous = secwin.back_stack.back();
            secwin.back_stack.pop_back();
            secwin_set_page(previous, false);
        }
        return true;
    }
    return false;
}

// Takes over a state sent by the worker. The text holds hint, unconfirmed e-mail and login e-mail,
// parted by tabs: "abc\t\tx*@y" gives hint "abc", no unconfirmed address and login e-mail "x*@y".
void secwin_password_state(int32_t flags, int32_t reset_date, std::string_view text) {
    const std::vector<std::string_view> fields = split(cut_text(text, 399), '\t');
    // A missing field reads as empty, so a short text clears the later values instead of keeping
    // old ones.
    const auto field = [&](size_t index) {
        return std::string(cut_text(index < fields.size() ? fields[index] : std::string_view(), pattern_size));
    };
    PasswordState& state = secwin.password;
    state.received = true;
    state.flags = Flags<PasswordStateFlag>::from_bits(flags);
    state.reset_date = reset_date;
    state.hint = field(0);
    state.unconfirmed_email = field(1);
    state.login_email = field(2);
    // Comes after every field is stored, because the check reads the flags and both e-mail fields.
    if (secwin_check_state())
        return;
    secwin_update_timer();
    secwin_redraw();
}

// Every answer to a cloud password command passes here. A refresh is only noted; the others must
// match the pending operation and are then passed on by rc.
void secwin_reply(PasswordOp operation, int32_t number, int32_t rc, std::string_view text) {
    // Once a state has been received, a failed refresh does not replace it with an error in the
    // summary.
    if (operation == PasswordOp::refresh && !secwin.password.received)
        secwin.password.load_rc = rc; // The rows say why the state did not come.
    if (operation == PasswordOp::refresh || secwin.pending != static_cast<int32_t>(operation))
        return;
    // Cleared before the handlers run, as secwin_check_state and secwin_request_state do nothing
    // while a command is pending.
    secwin.pending = 0;
    secwin_sleep(false);
    // An answer for a page that was left or closed ends the wait and is otherwise dropped.
    if (secwin.state == SecurityState::closed || secwin.state != secwin.state_at_send)
        return;
    if (rc == 0)
        answer_success(operation, number, text);
    else if (rc == API_ERR_TRANSPORT)
        answer_unanswered(operation);
    else
        answer_failure(operation, text);
}

void secwin_check_password(std::string_view password) {
    // On success answer_success takes the password from field 0, so the text passed in has to be
    // what that field holds.
    secwin_send_password_cmd(PasswordOp::check, 0, password);
}

void secwin_submit_email(std::string_view email) {
    // Checked before the question below, so that the user is not asked to confirm something that
    // could not be sent.
    if (secwin.pending != 0)
        return;
    // An empty address counts as skipping the e-mail and needs the user's consent; refusing leaves
    // the page as it is.
    secwin.email = cut_text(email, 100);
    if (secwin.email.empty()
        && !secwin_confirm(Text::security_skip_email_warning, Text::security_skip_email, Text::button_cancel, true))
        return;
    secwin_send_password_settings();
}

void secwin_send_recovery(std::string_view hint) {
    secwin.hint = cut_text(hint, 100);
    // Recover expects three lines in this order: the recovery code, the new password and the hint.
    const SecretText text = lines_of({secwin.recovery_code.reveal(), secwin.new_password.reveal(), secwin.hint});
    secwin_send_password_cmd(PasswordOp::recover, 0, text.reveal());
}

void secwin_submit_code() {
    const SecretText digits = secwin_code_digits();
    // One page takes both kinds of code; a recovery pattern tells that the digits answer a
    // recovery request and not a new address.
    const PasswordOp operation =
        secwin.recovery_pattern.empty() ? PasswordOp::confirm_email : PasswordOp::check_recovery_code;
    secwin_send_password_cmd(operation, 0, digits.reveal());
}

void secwin_send_login_code() {
    secwin_send_password_cmd(PasswordOp::send_login_email, 0, secwin.email);
}

void secwin_send_login_digits() {
    secwin_send_password_cmd(PasswordOp::verify_login_email, 0, secwin.digits);
}

// The page's link means something different in each state. On the password page it also depends on
// whether a password is being entered or a new one chosen.
void secwin_link_clicked() {
    switch (secwin.state) {
    case SecurityState::password:
        if (!secwin.password_entry) {
            // An empty new password with a valid recovery code removes the password;
            // answer_success then reports that two-step verification is off.
            if (secwin.disable_link)
                secwin_send_password_cmd(PasswordOp::recover, 0,
                                         lines_of({secwin.recovery_code.reveal(), "", ""}).reveal());
            return;
        }
        // The reset date decides. An hour ahead: offer to cancel the waiting reset. Ten seconds
        // ago: the wait is over, so carry it out. Zero: nothing has begun, so use the recovery
        // e-mail or, without one, ask and begin a reset.
        if (secwin.password.reset_date > time_now()) {
            if (secwin_confirm(Text::security_cancel_reset_question, Text::security_yes, Text::security_no, false))
                secwin_send_password_cmd(PasswordOp::decline_reset, 0, {});
        } else if (secwin.password.reset_date != 0) {
            // Lets answer_reset recognise a completed reset once the account has no password.
            secwin.reset_requested = true;
            // No question is asked here, as the reset was confirmed when it began.
            request_reset();
        } else if (secwin.password.received) {
            if (secwin.password.has_recovery()) {
                secwin_send_password_cmd(PasswordOp::request_recovery, 0, {});
            } else if (secwin_confirm(Text::security_no_recovery_email, Text::security_reset, Text::button_cancel,
                                      true)) {
                // This request only begins the wait, so answer_reset must not take it for a
                // completed one.
                secwin.reset_requested = false;
                request_reset();
            }
        }
        return;
    case SecurityState::hint:
        // Here the link skips the hint. In recovery this is the last step and the command goes out
        // with an empty hint; otherwise the e-mail page follows.
        if (secwin.recovery_flow) {
            secwin.hint.clear();
            const SecretText text = lines_of({secwin.recovery_code.reveal(), secwin.new_password.reveal(), ""});
            secwin_send_password_cmd(PasswordOp::recover, 0, text.reveal());
            return;
        }
        secwin.hint.clear();
        return secwin_goto_page(SecurityState::recovery_email);
    case SecurityState::recovery_email:
        // Skipping makes sense only while a password is being set; a page opened just for the
        // e-mail has nothing left without one. The empty address leads to the warning in
        // secwin_submit_email.
        if (!secwin.email_only)
            secwin_submit_email({});
        return;
    case SecurityState::email_code:
        // When confirming an address the link asks for a new code. In recovery it means that the
        // mailbox is out of reach, which leaves the reset.
        if (secwin.recovery_pattern.empty())
            secwin_send_password_cmd(PasswordOp::resend_email, 0, {});
        else if (secwin_confirm(Text::security_no_email_access, Text::security_reset, Text::button_cancel, true))
            request_reset();
        return;
    default:
        return;
    }
}

void secwin_password_row(size_t row) {
    switch (row) {
    case 0:
        // The pages that follow send current_password, so it is filled from the kept one before
        // the page changes.
        secwin.current_password = secwin.kept_password;
        return secwin_goto_page(SecurityState::password);
    case 1:
        // Set before the page changes, to ask for the e-mail page alone without the password and
        // hint steps.
        secwin.email_only_request = true;
        secwin.current_password = secwin.kept_password;
        return secwin_goto_page(SecurityState::recovery_email);
    default:
        // As in secwin_submit_email, no question is put while a command is out.
        if (secwin.pending != 0)
            return;
        if (secwin_confirm(Text::security_disable_password_question, Text::security_disable, Text::button_cancel,
                           true)) {
            // The current password followed by three empty lines: an empty new password takes the
            // password away.
            const SecretText text = lines_of({secwin.kept_password.reveal(), "", "", ""});
            secwin_send_password_cmd(PasswordOp::change, 0, text.reveal());
        }
        return;
    }
}

void secwin_open_setup_menu(mui::Group& page, Point below) {
    const PopupMenuItem entries[] = {menu_item(cat_text(Text::security_abort_setup), Icon::close, 1)};
    // 1 is the id given to the only entry, so closing the menu without a choice sends nothing.
    if (PopupMenu_OpenAtPoint(page, entries, below) == 1)
        secwin_send_password_cmd(PasswordOp::cancel_email, 0, {});
}

std::string_view secwin_password_summary() {
    // The order matters: first a failed load, then one still under way, and only then the state
    // itself, whose fields mean nothing before it is received.
    if (!secwin.password.received && secwin.password.load_rc != 0)
        return cat_text(secwin.password.load_rc == API_ERR_TRANSPORT ? Text::media_unanswered
                                                                     : Text::privacy_not_loaded);
    if (!secwin.password.received)
        return cat_text(Text::list_loading);
    // A set-up that still waits for its e-mail to be confirmed counts as off.
    if (!secwin.password.unconfirmed_email.empty())
        return cat_text(Text::security_off);
    return cat_text(secwin.password.has_password() ? Text::security_on : Text::security_off);
}

std::string_view secwin_login_email_text() {
    return secwin.password.login_email;
}

// Shortens the masked address for a row. At most size - 1 characters are given, so a size of 10
// allows 9, and a size of 0 or 1 gives an empty text.
std::string secwin_login_email_summary(size_t size) {
    const std::string& pattern = secwin.password.login_email;
    // A pattern with a space in it is not shown as an address; the row says off instead.
    if (pattern.find(' ') != std::string::npos)
        return std::string(cat_text(Text::security_off));
    std::string shown;
    int run = 0;
    for (const char c : pattern) {
        if (shown.size() + 1 >= size)
            break;
        run = c == '*' ? run + 1 : 0;
        if (run <= 4)
            shown.push_back(c);
    }
    return shown;
}

// Ties the window to the program: the shared state object, the close request, and the two worker
// events through which password states and command answers arrive.
void register_security_window(Registry& app) {
    app.owns(secwin_state());
    app.on_id(RID_SECURITY_CLOSE, secwin_close_request);
    app.on_event(WEVT_PASSWORD_STATE, take_password_state);
    app.on_event(WEVT_PASSWORD_OP_DONE, take_password_answer);
}
