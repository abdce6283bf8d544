// The local passcode on the security pages, its auto-lock period, and the wait after wrong tries.

#include "crypto/pin_tries.h"
#include "gui/app/preferences.h"
#include "gui/app/worker_link.h"
#include "gui/kit/disk_trouble.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/security/security_state.h"
#include "gui/windows/security/security_window.h"
#include "texts/security.h"

#include <span>

namespace {

// Both halves of the security pages share this one state object. Its pending field admits a single
// command at a time, for passcode and cloud password together.
SecurityWindow& secwin = secwin_state();

// Starts a worker command and returns at once; secwin_passcode_reply takes the answer. False means
// that nothing was sent and that no answer will come, so the caller has to tidy up its page
// itself.
bool secwin_send_passcode_cmd(PinOp operation, std::string_view text) {
    if (secwin.pending != 0 || !gui_has_worker())
        return false;
    // The offset keeps passcode operations apart from the cloud password's, which are stored in
    // the same field as their plain values.
    secwin.pending = static_cast<int32_t>(operation) + passcode_pending;
    // The reply is compared with this page, so an answer that comes after the user has moved on
    // does not alter another page.
    secwin.state_at_send = secwin.state;
    if (!gui_send_cmd1(WCMD_LOCAL_PASSCODE, operation, text)) {
        secwin.pending = 0;
        return false;
    }
    // The countdown stands still while the worker works.
    if (secwin.idle_deadline) {
        const Duration left = *secwin.idle_deadline - GetUpTime();
        // Rounded up to whole seconds: 4.2 s left is shown as 5, exactly 4 s as 4, and a deadline
        // already past as 0.
        secwin.frozen_countdown =
            left <= Duration{} ? 0 : static_cast<int32_t>((left + 999'999us) / std::chrono::seconds(1));
        // With no deadline the pages cannot time out during the wait. The reply's failure branches
        // for set and remove start the timeout afresh.
        secwin.idle_deadline.reset();
    }
    secwin_sleep(true);
    return true;
}

// Whole hours are tested first, so 18'000 becomes 5 hours and not 300 minutes, while 300 becomes 5
// minutes. One hour and one minute have texts of their own. Presets have to be whole minutes, as
// the division drops a remainder.
std::vector<std::string> preset_labels(std::span<const int32_t> presets) {
    std::vector<std::string> labels;
    for (const int32_t seconds : presets) {
        if (seconds % 3'600 == 0)
            labels.push_back(seconds == 3'600 ? std::string(cat_text(Text::one_hour))
                                              : cat_format(Text::n_hours, seconds / 3'600));
        else
            labels.push_back(seconds == 60 ? std::string(cat_text(Text::one_minute))
                                           : cat_format(Text::n_minutes, seconds / 60));
    }
    return labels;
}

void choose_autolock() {
    constexpr std::array<int32_t, 4> presets{60, 300, 3'600, 18'000};
    const std::vector<std::string> labels = preset_labels(presets);
    std::vector<DurationPreset> choices;
    for (size_t index = 0; index < presets.size(); ++index)
        choices.push_back({labels[index], presets[index]});
    const std::optional<int32_t> chosen = Requester_Duration(secwin.window, cat_text(Text::security_autolock), choices,
                                                             secwin.autolock, cat_text(Text::button_ok));
    // No choice, a period that is not positive, or the period already set changes and stores
    // nothing; the idle timeout below is restarted in each case.
    if (chosen && *chosen > 0 && *chosen != secwin.autolock) {
        secwin.autolock = *chosen;
        // Kept for the next start at once, as the program's other choices are; a disk that refuses it is told.
        gui_prefs_store("autolock", std::to_string(*chosen));
        autolock_changed();
    }
    secwin_restart_idle_timeout();
    secwin_redraw();
}

void ask_to_disable() {
    const int answer =
        Requester_Message(secwin.window, RequesterFlag::warning, cat_text(Text::local_passcode),
                          cat_text(Text::security_disable_buttons), "%s", cat_text(Text::security_disable_question));
    // Only the first button removes the passcode. The page stays as it is until the reply closes
    // it or reports the failure.
    if (answer == 1)
        secwin_send_passcode_cmd(PinOp::remove, {});
    else
        secwin_restart_idle_timeout();
}

/// "Error saving value.", and why, when the disk said: the passcode before stays.
std::string not_saved_text(IoError error) {
    const std::string_view text = cat_text(Text::security_error_saving);
    return error == IoError::none ? std::string(text) : format_text("%s %s", text, gui_write_failure_text(error));
}

void change_passcode() {
    // secwin_submit_passcode reads this mode to refuse a new passcode that equals the current one.
    secwin.mode = PasscodeMode::change;
    secwin_goto_page(SecurityState::passcode);
}

} // namespace

// Serves both kinds of page: with enter_current it verifies field 0, otherwise it checks that
// fields 0 and 1 agree and sends the new passcode. Success is acted on only in
// secwin_passcode_reply.
void secwin_submit_passcode() {
    if (secwin.pending != 0)
        return;
    const std::string_view first = secwin_field_text(0);
    if (secwin.mode == PasscodeMode::enter_current) {
        // A try that is refused or not taken leaves the field empty, as a wrong one does.
        if (!passcode_try_allowed()) {
            secwin_wipe_field(0);
            secwin_set_status(Text::login_too_many_tries);
            return secwin_flag(0);
        }
        // After a successful send the field must keep its text, since the reply copies the
        // verified passcode from there.
        if (!secwin_send_passcode_cmd(PinOp::verify, first))
            secwin_wipe_field(0);
        return;
    }
    const std::string_view second = secwin_field_text(1);
    if (first.empty())
        return secwin_flag(0);
    if (second.empty())
        return secwin_flag(1);
    if (SecretText(first) != SecretText(second) || first.size() != second.size()) {
        secwin.fields[1]->set(MUIA_String_BufferPos, 0);
        secwin_set_status(Text::security_passcodes_differ);
        return secwin_flag(1);
    }
    // current_passcode was filled by an earlier verify or set reply; a passcode that is being
    // created has nothing to be compared with.
    if (secwin.mode == PasscodeMode::change && first.size() == secwin.current_passcode.size()
        && SecretText(first) == secwin.current_passcode) {
        secwin.fields[0]->set(MUIA_String_BufferPos, 0);
        secwin_set_status(Text::security_passcode_unchanged);
        return secwin_flag(0);
    }
    // Held until the worker answers: success moves it to current_passcode, failure clears it.
    secwin.new_passcode = SecretText(first);
    secwin_send_passcode_cmd(PinOp::set, first);
}

void secwin_passcode_row(size_t row) {
    // The order is that of the rows on the page. The index is not checked, so row must be 0, 1 or
    // 2.
    void (*const actions[])() = {change_passcode, choose_autolock, ask_to_disable};
    actions[row]();
}

void secwin_set_passcode_on(bool on) {
    secwin.passcode_on = on;
    const bool shows_it = secwin.state == SecurityState::passcode_overview
                          || (secwin.state == SecurityState::passcode && secwin.mode != PasscodeMode::create);
    // Once the passcode is off, the overview and the pages that need an existing passcode have no
    // subject; the create page stays open. While a command is pending, its reply decides what
    // happens to the page.
    if (!on && secwin.pending == 0 && shows_it)
        secwin_close_and_wipe();
}

void secwin_set_autolock(int32_t seconds) {
    // Zero or a negative number leaves the period as it was.
    if (seconds > 0)
        secwin.autolock = seconds;
}

std::string_view secwin_passcode_summary() {
    return cat_text(secwin.passcode_on ? Text::security_on : Text::security_off);
}

bool secwin_owns_reply(PinOp operation) {
    return secwin.pending == static_cast<int32_t>(operation) + passcode_pending;
}

// Returns false, with nothing touched, when the answer does not belong to the pending command.
// True means that it was consumed, even if the page had changed meanwhile and nothing was shown.
bool secwin_passcode_reply(PinOp operation, PinResult result, IoError error) {
    if (!secwin_owns_reply(operation))
        return false;
    secwin.pending = 0;
    secwin_sleep(false);
    const bool done = result == PinResult::done;
    // The user has left the page that asked, so the answer only ends the wait and the new passcode
    // is dropped.
    if (secwin.state != secwin.state_at_send
        || (secwin.state != SecurityState::passcode && secwin.state != SecurityState::passcode_overview)) {
        secwin.new_passcode.clear();
        return true;
    }
    switch (operation) {
    case PinOp::set:
        if (done) {
            secwin.passcode_on = true;
            secwin.current_passcode = std::move(secwin.new_passcode);
            // A moved-from object need not be empty, hence the explicit clear.
            secwin.new_passcode.clear();
            if (secwin.mode == PasscodeMode::create)
                secwin_goto_page(SecurityState::passcode_overview);
            else
                secwin_set_page(SecurityState::passcode_overview, false);
        } else {
            secwin.new_passcode.clear();
            secwin_restart_idle_timeout();
            secwin_set_status_text(not_saved_text(error));
            secwin_flag(0);
        }
        break;
    case PinOp::remove:
        if (done) {
            secwin.passcode_on = false;
            secwin_close_and_wipe();
        } else {
            secwin_restart_idle_timeout();
            Requester_Message(secwin.window, {}, cat_text(Text::local_passcode), cat_text(Text::button_ok), "%s",
                              not_saved_text(error));
        }
        break;
    case PinOp::verify:
        // Noted for success and failure alike, before the page changes; passcode_try_allowed works
        // from the stored tries.
        passcode_note_try(done);
        if (done) {
            // Copied before the page changes, while field 0 still belongs to this page. A later
            // change of passcode is compared with it.
            secwin.current_passcode = SecretText(secwin_field_text(0));
            secwin_goto_page(SecurityState::passcode_overview);
        } else {
            // What was typed next would only be added to the wrong one.
            secwin_wipe_field(0);
            secwin_set_status(result == PinResult::wrong ? Text::security_wrong_passcode : Text::security_error_saving);
            secwin_flag(0);
        }
        break;
    default:
        break;
    }
    secwin_update_timer();
    return true;
}

void secwin_close_passcode_pages() {
    // Other pages of the same window, such as those of the cloud password, stay open.
    if (secwin.state == SecurityState::passcode || secwin.state == SecurityState::passcode_overview)
        secwin_close_and_wipe();
}

bool passcode_try_allowed() {
    const PinTries tries = store_pin_tries();
    // Two failures cost nothing. From the third on the wait grows by 5 seconds each time and stops
    // at 30: 3 failures give 5 s, 5 give 15 s, 8 or more give 30 s.
    if (tries.failures <= 2)
        return true;
    // The missing millisecond goes with the strict comparison below: after 3 failures the limit is
    // 4'999 ms, so a try exactly 5'000 ms later is allowed.
    const int32_t wait_ms = std::min(tries.failures - 2, 6) * 5'000 - 1;
    return CurrentTime() - tries.last_failure > std::chrono::milliseconds(wait_ms);
}

void passcode_note_try(bool succeeded) {
    store_note_pin_try(succeeded);
}
