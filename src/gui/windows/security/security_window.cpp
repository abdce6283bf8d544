// The security window: its pages, the steps between them, its timers, and the wiping of what was typed.

#include "gui/windows/security/security_window.h"

#include "base/format.h"
#include "gui/app/worker_link.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/security/security_state.h"
#include "platform/desktop/mui/group.h"
#include "texts/security.h"

namespace {

// Runs the security window: builds its dialog, moves it from page to page and empties it again on
// closing. The pages share one set of five text fields, shown or hidden as each page needs, and
// one `SecurityWindow` object that holds the state. Input arrives in `field_changed` and
// `field_entered`, goes through `secwin_submit` to the current page's check, and from there to the
// next page or to a request. Pages change through `secwin_set_page`, which needs `secwin_build` to
// have run, and leaving ends in `secwin_close_and_wipe`. While `pending` is set, idle timeouts
// hold off and close requests are refused.
constexpr int32_t field_size = 101;
constexpr int32_t code_field_size = 16;
constexpr size_t back_stack_size = 8;
constexpr Duration idle_time = 60'000ms;
// Compared with `>`, so the window closes from 600 seconds on; the overview's timer ticks once a
// minute, which makes that ten to eleven minutes after the last activity.
constexpr int64_t overview_idle_seconds = 599;

SecurityWindow& secwin = secwin_state();

bool shows_page() {
    return secwin.page && is_open(secwin.window) && secwin.state != SecurityState::closed;
}

void secwin_show_fields() {
    for (size_t field = 0; field < secwin.fields.size(); ++field)
        show_object(secwin.fields[field], secwin_field_visible(field));
}

/// The placeholders follow the page.
void set_placeholders() {
    const bool passcode = secwin.state == SecurityState::passcode;
    TextId first = secwin.password_entry ? Text::security_enter_current_password : Text::security_enter_new_password;
    if (passcode)
        first =
            secwin.mode == PasscodeMode::create ? Text::security_enter_a_passcode : Text::security_enter_local_passcode;
    secwin.fields[0]->set(MUIA_TextEdit_Placeholder, cat_text(first));
    secwin.fields[1]->set(MUIA_TextEdit_Placeholder,
                          cat_text(passcode ? Text::security_reenter_passcode : Text::security_reenter_password));
    secwin.fields[3]->set(MUIA_TextEdit_Placeholder,
                          cat_text(secwin.state == SecurityState::login_email ? Text::security_enter_login_email
                                                                              : Text::security_enter_recovery_email));
}

void pop_page_or_close() {
    if (secwin.back_stack.empty())
        return secwin_close_and_wipe();
    // Taken off the stack before the page is entered, because entering may clear the stack or pop
    // it once more. Going back passes `forward` as false, which lets a page keep typed text that a
    // forward step would replace.
    const SecurityState previous = secwin.back_stack.back();
    secwin.back_stack.pop_back();
    secwin_set_page(previous, false);
}

/// Fills the field with the text kept for it, and forgets that.
void restore_field(size_t field, std::string& kept, bool forward) {
    // A forward step sets the field even when nothing was kept, and so empties it; a step back
    // with nothing kept leaves the field as it is.
    if (!kept.empty() || forward)
        secwin_set_field(field, kept);
    wipe(kept);
}

// Settles whether the page asks for the existing password or for a new one. The existing one is
// asked for only if the account has a password and none is held in `current_password`. The
// recovery flow skips that question, and takes the code page off the stack so that Back does not
// lead there.
void enter_password_page(bool forward) {
    secwin.disable_link = secwin.recovery_flow;
    if (secwin.recovery_flow) {
        secwin.password_entry = false;
        std::erase(secwin.back_stack, SecurityState::email_code);
    } else {
        secwin.password_entry = secwin.password.has_password() && secwin.current_password.empty();
    }
    // `submit_password_page` keeps the new password only after both entries agreed, so on the way
    // back from the hint page one copy fills both fields. It is then dropped, as the fields hold
    // it again.
    if (!secwin.new_password.empty()) {
        secwin_set_field(0, secwin.new_password.reveal());
        secwin_set_field(1, secwin.new_password.reveal());
    } else if (forward) {
        secwin_wipe_field(0);
        secwin_wipe_field(1);
    }
    secwin.new_password.clear();
}

void enter_email_code_page() {
    // Exchanged for 0, so that one answer counts for one entry: without a newly announced length,
    // `field_changed` does not submit the code by itself.
    secwin.expected_length = std::exchange(secwin.announced_length, 0);
    secwin.back_stack.clear();
    // Both passwords move aside under the `saved_` names. The explicit `clear` makes the originals
    // empty whatever a move leaves behind, which matters because `enter_password_page` tests them
    // with `empty()`.
    secwin.saved_current_password = std::move(secwin.current_password);
    secwin.current_password.clear();
    secwin.saved_new_password = std::move(secwin.new_password);
    secwin.new_password.clear();
    secwin.recovery_pattern = std::exchange(secwin.received_pattern, {});
    secwin.hint.clear();
    secwin.email.clear();
    secwin_wipe_field(0);
    secwin_wipe_field(1);
    if (!secwin.password.received)
        return secwin_close_and_wipe();
    secwin_wipe_field(4);
}

void enter_overview() {
    secwin.back_stack.clear();
    // An entry without a current password leaves the `kept_password` of an earlier one standing.
    if (!secwin.current_password.empty()) {
        secwin.kept_password = std::move(secwin.current_password);
        secwin.current_password.clear();
    }
    secwin.new_password.clear();
    secwin_wipe_field(0);
    secwin_wipe_field(1);
    if (!secwin.password.received)
        return secwin_close_and_wipe();
    secwin.last_activity = time_now();
}

/// False when the page was left again at once.
bool enter_state(SecurityState state, bool forward) {
    switch (state) {
    case SecurityState::password:
        enter_password_page(forward);
        break;
    case SecurityState::hint:
        restore_field(2, secwin.hint, forward);
        break;
    case SecurityState::recovery_email:
        restore_field(3, secwin.email, forward);
        secwin.email_only = std::exchange(secwin.email_only_request, false);
        break;
    case SecurityState::email_code:
        enter_email_code_page();
        break;
    case SecurityState::password_overview:
        enter_overview();
        break;
    case SecurityState::login_email:
        secwin_wipe_field(3);
        secwin.email.clear();
        break;
    case SecurityState::login_code:
        // The announced length decides the number of cells: 6 gives six, while 10 is held to
        // `most_code_cells`, that is 8. With no length or no login e-mail there is nothing to fill
        // in, so the page gives way to the previous one, or the window closes.
        secwin.cell_count = std::exchange(secwin.announced_length, 0);
        if (secwin.cell_count != 0 && !secwin.password.login_email.empty()) {
            secwin.cell_count = std::min(secwin.cell_count, most_code_cells);
            secwin.digits.clear();
            secwin.field_error[code_cells_flag] = false;
        } else {
            secwin.email.clear();
            pop_page_or_close();
            return false;
        }
        break;
    case SecurityState::passcode:
        secwin_wipe_field(0);
        secwin_wipe_field(1);
        // Only changing the passcode runs against the one-minute limit here; creating one or
        // entering the current one has no deadline.
        if (secwin.mode == PasscodeMode::change)
            secwin.idle_deadline = GetUpTime() + idle_time;
        else
            secwin.idle_deadline.reset();
        break;
    case SecurityState::passcode_overview:
        secwin.back_stack.clear();
        secwin_wipe_field(0);
        secwin_wipe_field(1);
        secwin.idle_deadline = GetUpTime() + idle_time;
        break;
    default:
        break;
    }
    // Entering the e-mail code page or the password overview may have closed the window, which
    // sets `state` to closed; `secwin_set_page` must then stop.
    return secwin.state == state;
}

void focus_first_field() {
    for (size_t field = 0; field < secwin.fields.size(); ++field) {
        if (!secwin_field_visible(field))
            continue;
        if (field == 0 && secwin_second_field_shown() && !secwin.fields[0]->text().empty()
            && secwin.fields[1]->text().empty())
            return secwin_activate_field(1);
        return secwin_activate_field(field);
    }
}

} // namespace

void secwin_close_request() {
    secwin_note_activity();
    if (secwin.pending == 0)
        secwin_close_and_wipe();
}

namespace {

void field_changed(size_t field) {
    // Texts that the module itself puts in are not typing; without this, filling a field would
    // clear errors and could submit a code.
    if (secwin.guard)
        return;
    secwin_note_activity();
    secwin_restart_idle_timeout();
    if (secwin.field_error[field] || !secwin.status.empty()) {
        secwin.field_error[field] = false;
        secwin.status.clear();
        if (field == 4)
            secwin.code_resent = false;
        secwin_redraw();
    } else if (secwin.code_resent && field == 4) {
        secwin.code_resent = false;
        secwin_redraw();
    }
    if (field == 0 && secwin.state == SecurityState::password) {
        const bool filled = !secwin.fields[0]->text().empty();
        if (std::exchange(secwin.field0_filled, filled) != filled)
            secwin_redraw();
    }
    // With 6 digits expected, the sixth submits the code; 0 means that no length is known and
    // leaves it to Enter or the button. This comes last because submitting may change the page.
    if (field == 4 && secwin.state == SecurityState::email_code && secwin.expected_length > 0 && secwin.pending == 0
        && static_cast<int32_t>(secwin_code_digits().size()) == secwin.expected_length)
        secwin_submit();
}

void field_entered(size_t field) {
    if (secwin.guard)
        return;
    secwin_note_activity();
    if (field == 0 && secwin_second_field_shown()) {
        secwin_activate_field(1);
        return secwin_redraw();
    }
    if (secwin.pending == 0)
        secwin_submit();
}

void submit_password_page() {
    const std::string_view first = secwin_field_text(0);
    if (first.empty())
        return secwin_flag(0);
    if (secwin.password_entry)
        return secwin_check_password(first);
    const std::string_view second = secwin_field_text(1);
    if (second.empty())
        return secwin_flag(1);
    if (SecretText(first) != SecretText(second) || first.size() != second.size()) {
        secwin_set_status(Text::security_passwords_differ);
        return secwin_flag(1);
    }
    // Has to be stored before the step: the hint page compares the hint with it, and a step back
    // refills the fields from it.
    secwin.new_password = SecretText(first);
    secwin_goto_page(SecurityState::hint);
}

void submit_hint_page() {
    const std::string_view hint = secwin_field_text(2);
    if (hint.empty())
        return secwin_flag(2);
    if (hint == secwin.new_password.reveal()) {
        secwin_set_status(Text::security_hint_is_password);
        return secwin_flag(2);
    }
    if (secwin.recovery_flow)
        return secwin_send_recovery(hint);
    secwin.hint = hint;
    secwin_goto_page(SecurityState::recovery_email);
}

void secwin_build() {
    if (secwin.window)
        return;
    auto page = secwin_make_page();
    struct FieldSpec {
        int32_t size;
        TextId placeholder;
        bool masked;
    };
    // The order is that of the field indices used throughout: 0 and 1 for the password or passcode
    // and its repetition, 2 for the hint, 3 for an e-mail address, 4 for the code.
    constexpr FieldSpec specs[security_field_count] = {
        {field_size, Text::security_enter_new_password, true}, {field_size, Text::security_reenter_password, true},
        {field_size, Text::security_hint_placeholder, false},  {field_size, Text::security_enter_recovery_email, false},
        {code_field_size, Text::security_enter_code, false},
    };
    for (size_t field = 0; field < secwin.fields.size(); ++field)
        page->add(text_field(secwin.fields[field], specs[field].size, MUIA_InputGroup_Style(FieldStyle::plain),
                             MUIA_TextEdit_Placeholder(cat_text(specs[field].placeholder)),
                             MUIA_TextEdit_Secret(specs[field].masked), MUIA_ShowMe(false),
                             mui::when(MUIA_TextEdit_Changed, [field] { field_changed(field); }),
                             mui::when(MUIA_String_Acknowledge, [field] { field_entered(field); })));
    // Taken before the page moves into the window, after which `page` is empty.
    secwin.page = page.get();
    // The close gadget and Esc are refused while a request is out.
    secwin.window = add_dialog_around({.title = Text::settings_two_step, .id = "CVCP", .close_id = RID_SECURITY_CLOSE},
                                      secwin_scrolled_page(std::move(page)));
    // However the window closes, nothing typed stays behind.
    secwin.window->on(MUIA_Window_Open, false, [] {
        // `secwin_close_and_wipe` sets the state to closed before it closes the dialog, so its own
        // closing ends here without a second round.
        if (secwin.state != SecurityState::closed)
            secwin_close_and_wipe();
    });
    secwin.window->on(MUIA_Window_ActiveObject, [] {
        if (const auto* active = secwin.window->get(MUIA_Window_ActiveObject); active && active != secwin.page)
            secwin_show_in_page(*active);
        if (!secwin.guard)
            secwin_redraw();
    });
}

void open_window() {
    open_dialog(secwin.window);
}

} // namespace

// Built at the first call, so the references that other files take at start-up are valid whatever
// order the files are initialised in.
SecurityWindow& secwin_state() {
    static SecurityWindow window;
    return window;
}

void secwin_redraw() {
    if (shows_page())
        secwin_refresh_page(*secwin.page);
}

// Pages

void secwin_set_page(SecurityState state, bool forward) {
    secwin.state = state;
    secwin.status.clear();
    secwin.code_resent = false;
    for (size_t field = 0; field < security_field_count; ++field)
        secwin.field_error[field] = false;
    if (!enter_state(state, forward))
        return;
    set_placeholders();
    secwin.field0_filled = !secwin.fields[0]->text().empty();
    secwin.window->set(MUIA_Window_Title, secwin_page_title());
    {
        const mui::GroupChange change(*secwin.page);
        secwin_show_fields();
    }
    secwin_redraw();
    secwin_update_timer();
    // Comes before the focus: activating a field scrolls it into sight, which a later jump to the
    // top would undo.
    secwin_scroll_page_to_top();
    focus_first_field();
}

void secwin_push() {
    // With eight pages on the stack the current one is not recorded, and Back passes it by.
    if (secwin.state != SecurityState::closed && secwin.back_stack.size() < back_stack_size)
        secwin.back_stack.push_back(secwin.state);
}

void secwin_goto_page(SecurityState state) {
    secwin_push();
    secwin_set_page(state, true);
}

void secwin_back() {
    const bool keeps_no_way_back = secwin.state == SecurityState::email_code
                                   || secwin.state == SecurityState::password_overview
                                   || secwin.state == SecurityState::passcode_overview;
    if (keeps_no_way_back || secwin.back_stack.empty())
        return secwin_close_and_wipe();
    pop_page_or_close();
}

void secwin_submit() {
    switch (secwin.state) {
    case SecurityState::introduction:
        return secwin_goto_page(SecurityState::password);
    case SecurityState::password:
        return submit_password_page();
    case SecurityState::hint:
        return submit_hint_page();
    case SecurityState::recovery_email:
        if (secwin_field_text(3).empty())
            return secwin_flag(3);
        return secwin_submit_email(secwin_field_text(3));
    case SecurityState::email_code:
        if (secwin_code_digits().empty())
            return secwin_flag(4);
        return secwin_submit_code();
    case SecurityState::login_email:
        if (secwin_field_text(3).empty())
            return secwin_flag(3);
        // Tested before the address is stored, so that the one belonging to a request on its way
        // is not replaced.
        if (secwin.pending != 0)
            return;
        secwin.email = secwin_field_text(3);
        return secwin_send_login_code();
    case SecurityState::passcode:
        return secwin_submit_passcode();
    default:
        return;
    }
}

void secwin_close_and_wipe() {
    // Ends a nested call at once, should hiding the fields or closing the dialog lead back here;
    // the flag is lifted again as the last step.
    if (std::exchange(secwin.closing, true))
        return;
    // What was typed or received for a flow goes. `pending` and the worker's report in `password`
    // stay, since a request may still be out and the next opening needs the report.
    for (SecretText* secret :
         {&secwin.current_password, &secwin.new_password, &secwin.recovery_code, &secwin.saved_current_password,
          &secwin.saved_new_password, &secwin.kept_password, &secwin.current_passcode, &secwin.new_passcode})
        secret->clear();
    for (std::string* text :
         {&secwin.hint, &secwin.email, &secwin.received_pattern, &secwin.recovery_pattern, &secwin.digits})
        wipe(*text);
    secwin.announced_length = 0;
    secwin.expected_length = 0;
    secwin.cell_count = 5;
    secwin.recovery_flow = false;
    secwin.email_only_request = false;
    secwin.email_only = false;
    secwin.idle_deadline.reset();
    secwin.frozen_countdown = -1;
    for (size_t field = 0; field < secwin.fields.size(); ++field)
        secwin_wipe_field(field);
    secwin.status.clear();
    secwin.field_error = {};
    // Set before the fields, the timer and the dialog are dealt with: the timer then finds no page
    // to serve and stops.
    secwin.state = SecurityState::closed;
    secwin.back_stack.clear();
    if (secwin.page) {
        const mui::GroupChange change(*secwin.page);
        secwin_show_fields();
    }
    secwin_update_timer();
    if (secwin.window)
        close_dialog(secwin.window);
    secwin.closing = false;
}

// Timers

void secwin_note_activity() {
    secwin.last_activity = time_now();
}

void secwin_restart_idle_timeout() {
    const bool counts = secwin.state == SecurityState::passcode_overview
                        || (secwin.state == SecurityState::passcode && secwin.mode == PasscodeMode::change);
    if (!counts || secwin.pending != 0)
        return;
    secwin.idle_deadline = GetUpTime() + idle_time;
    secwin.frozen_countdown = -1;
    secwin_update_timer();
    // The countdown shows the full minute at once, not at the next tick.
    secwin_redraw_countdown();
}

void secwin_tick() {
    if (secwin.idle_deadline) {
        // A request on its way keeps the window open past the deadline; closing is then left to a
        // later tick.
        if (secwin.pending == 0 && *secwin.idle_deadline - GetUpTime() < 1ms)
            return secwin_close_and_wipe();
        secwin_redraw_countdown();
    } else if (secwin.state == SecurityState::password_overview) {
        if (secwin.pending == 0 && time_now() - secwin.last_activity > overview_idle_seconds)
            return secwin_close_and_wipe();
    } else if (secwin.state == SecurityState::password && secwin.password_entry) {
        // Keeps the waiting time current and lets the link change from cancelling to resetting
        // once the date is reached.
        secwin_redraw();
    }
    secwin_update_timer();
}

void secwin_update_timer() {
    Duration wanted{};
    if (shows_page()) {
        // What counts in seconds needs a tick each second; for the overview's long limit a minute
        // is enough. A zero duration stands for no timer.
        if (secwin.state == SecurityState::password && secwin.password_entry && secwin.password.reset_date != 0)
            wanted = 1'000ms;
        else if (secwin.state == SecurityState::password_overview)
            wanted = 60'000ms;
        else if (secwin.idle_deadline || secwin.frozen_countdown != -1)
            wanted = 1'000ms;
    }
    // Typing on a page with a countdown leads here at each key, so a timer that already has the
    // right interval runs on; restarting it would put off its tick again and again.
    if (wanted == secwin.timer_interval)
        return;
    secwin.timer_interval = wanted;
    secwin.timer.stop();
    if (wanted != Duration{})
        secwin.timer.start(wanted, secwin_tick);
}

// Opening

void secwin_open() {
    secwin_build();
    // Until the worker has reported the account's state, the window is built but not shown.
    if (!secwin.password.received)
        return;
    if (secwin.password.flags.has(PasswordStateFlag::unknown_algorithm))
        return secwin_info(cat_text(Text::security_out_of_date));
    if (secwin.state != SecurityState::closed)
        return open_window();
    secwin.back_stack.clear();
    // Opened before the page is set, because redrawing and the timer are skipped for a window that
    // is not open. Among the pages, an address that awaits its code goes first, even where the
    // account has a password.
    open_window();
    if (!secwin.password.unconfirmed_email.empty())
        secwin_set_page(SecurityState::email_code, true);
    else if (secwin.password.has_password())
        secwin_set_page(SecurityState::password, true);
    else
        secwin_set_page(SecurityState::introduction, true);
}

void secwin_open_passcode() {
    secwin_build();
    if (secwin.pending != 0)
        return open_window();
    // Ends a cloud password flow first, so that none of its typed text reaches the passcode page.
    if (secwin.state != SecurityState::closed)
        secwin_close_and_wipe();
    secwin.back_stack.clear();
    secwin.mode = secwin.passcode_on ? PasscodeMode::enter_current : PasscodeMode::create;
    open_window();
    secwin_set_page(SecurityState::passcode, true);
}

void secwin_login_email(mui::Window* parent) {
    secwin_build();
    if (gui_has_worker() && secwin.pending == 0)
        gui_send_cmd1(WCMD_CLOUD_PASSWORD, PasswordOp::refresh);
    const std::string& pattern = secwin.password.login_email;
    const std::string title = pattern.find(' ') != std::string::npos
                                  ? std::string(cat_text(Text::security_login_email_title))
                                  : secwin_login_email_summary(139);
    const int answer =
        Requester_Message(parent ? parent : secwin.window, {}, title, cat_text(Text::security_change_email_buttons),
                          "%s", cat_text(Text::security_login_email_question));
    if (answer != 1)
        return;
    if (secwin.pending != 0)
        return open_window();
    if (secwin.state != SecurityState::closed)
        secwin_close_and_wipe();
    secwin.back_stack.clear();
    secwin.email.clear();
    open_window();
    secwin_set_page(SecurityState::login_email, true);
}

void secwin_close() {
    // Wiping needs the fields and the window, so it comes before their pointers are dropped; with
    // `window` reset, the next `secwin_build` makes a new one.
    secwin_close_and_wipe();
    secwin.timer.stop();
    secwin.timer_interval = {};
    secwin.window = nullptr;
    secwin.page = nullptr;
    secwin.fields = {};
    secwin.pending = 0;
    secwin.password = {};
    secwin.passcode_on = false;
    secwin.autolock = secwin_default_autolock;
    secwin.kept_password.clear();
}
