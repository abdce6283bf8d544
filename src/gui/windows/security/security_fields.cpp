// The security window's fields, its status line and the questions it asks.

#include "gui/windows/security/security_state.h"

#include "base/format.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/window.h"
#include "texts/security.h"

namespace {

// Digits beyond this many are dropped by `secwin_code_digits`, not reported.
constexpr size_t longest_code = 31;

SecurityWindow& secwin = secwin_state();

} // namespace

std::string_view secwin_field_text(size_t field) {
    return secwin.fields[field] ? secwin.fields[field]->text() : std::string_view();
}

// Keeps the digits of field 4 and skips the rest, so a pasted "12 34-5" gives "12345". The digits
// are gathered in a `SecretBytes`, not in an ordinary string.
SecretText secwin_code_digits() {
    SecretBytes digits;
    for (const char c : secwin_field_text(4)) {
        if (c >= '0' && c <= '9' && digits.size() < longest_code)
            digits.push_back(c);
    }
    return SecretText(text_of(digits));
}

void secwin_set_field(size_t field, std::string_view text) {
    TextEdit* edit = secwin.fields[field];
    if (!edit)
        return;
    // The earlier value is put back instead of false, so that a call made while the guard is
    // already up leaves it up for the outer caller.
    const bool was_guarded = std::exchange(secwin.guard, true);
    edit->set(MUIA_String_Contents, text);
    secwin.guard = was_guarded;
}

void secwin_wipe_field(size_t field) {
    // The field's buffer wipes what it held whenever it changes.
    secwin_set_field(field, {});
}

// A new password or passcode is typed twice; entering the existing one takes a single field.
bool secwin_second_field_shown() {
    return (secwin.state == SecurityState::password && !secwin.password_entry)
           || (secwin.state == SecurityState::passcode && secwin.mode != PasscodeMode::enter_current);
}

// The layout, the drawing and the cursor all go by this mapping. The login code has no field here:
// its digits are kept in `secwin.digits` and drawn as cells.
bool secwin_field_visible(size_t field) {
    switch (secwin.state) {
    case SecurityState::password:
    case SecurityState::passcode:
        return field == 0 || (field == 1 && secwin_second_field_shown());
    case SecurityState::hint:
        return field == 2;
    case SecurityState::recovery_email:
    case SecurityState::login_email:
        return field == 3;
    case SecurityState::email_code:
        return field == 4;
    default:
        return false;
    }
}

void secwin_activate_field(size_t field) {
    TextEdit* edit = secwin.fields[field];
    if (!secwin.window || !edit || !secwin_field_visible(field))
        return;
    secwin.window->set(MUIA_Window_ActiveObject, edit);
    edit->set(MUIA_String_BufferPos, static_cast<int32_t>(edit->text().size()));
}

void secwin_flag(size_t field, bool cursor_at_start) {
    secwin.field_error[field] = true;
    secwin_activate_field(field);
    // This has to follow `secwin_activate_field`, which puts the cursor behind the text.
    if (cursor_at_start && secwin.fields[field])
        secwin.fields[field]->set(MUIA_String_BufferPos, 0);
    secwin_redraw();
}

void secwin_set_status_text(std::string_view text) {
    secwin.status = cut_text(text, 199);
    // An error replaces the note that the code was sent again. Clearing the status leaves the flag
    // alone, so the note can still show.
    if (!text.empty())
        secwin.code_resent = false;
    secwin_redraw();
}

void secwin_set_status(std::optional<TextId> text) {
    secwin_set_status_text(text ? cat_text(*text) : std::string_view());
}

void secwin_sleep(bool asleep) {
    if (secwin.window)
        secwin.window->set(MUIA_Window_Sleep, asleep);
}

// True for the `first` button only, which the requester numbers 1. The text goes through "%s", so
// a percent sign in it is not read as a format.
bool secwin_confirm(TextId text, TextId first, TextId second, bool warning) {
    const std::string buttons = format_text("%s|%s", cat_text(first), cat_text(second));
    return Requester_Message(secwin.window, warning ? RequesterFlags(RequesterFlag::warning) : RequesterFlags(),
                             cat_text(Text::settings_two_step), buttons, "%s", cat_text(text))
           == 1;
}

void secwin_info(std::string_view text) {
    Requester_Message(secwin.window, {}, cat_text(Text::settings_two_step), cat_text(Text::button_ok), "%s", text);
}
