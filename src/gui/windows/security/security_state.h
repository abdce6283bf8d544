#pragma once

// What the pages of the security window share: their state, the steps between them and the texts they show.

#include "base/flags.h"
#include "base/secret.h"
#include "core/catalog.h"
#include "core/time.h"
#include "platform/desktop/geometry.h"
#include "platform/desktop/mui/timer.h"
#include "worker/protocol/login.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TextEdit;
namespace mui {
class Area;
class Group;
class Window;
} // namespace mui

enum class SecurityState : int32_t {
    closed = 0,
    introduction = 1,
    password = 2,
    hint = 3,
    recovery_email = 4,
    email_code = 5,
    password_overview = 6,
    login_email = 7,
    login_code = 8,
    passcode = 9,
    passcode_overview = 10,
};

enum class PasscodeMode : int32_t {
    create = 0,
    enter_current = 1,
    change = 2,
};

inline constexpr size_t security_field_count = 5;
/// The error flag of the code cells, after those of the fields.
inline constexpr size_t code_cells_flag = 5;
inline constexpr int32_t most_code_cells = 8;
/// A passcode operation in `pending`, apart from those of the cloud password.
inline constexpr int32_t passcode_pending = 256;

/// The account's cloud password as the worker last reported it.
struct PasswordState {
    bool received = false;
    /// Why the state has not come, after a refresh that failed; 0 while one is on its way.
    int32_t load_rc = 0;
    Flags<PasswordStateFlag> flags;
    UnixTime reset_date = 0;
    std::string hint;
    std::string unconfirmed_email; ///< The pattern of a recovery e-mail that awaits its code.
    std::string login_email;       ///< The pattern of the login e-mail.

    bool has_password() const { return flags.has(PasswordStateFlag::has_password); }
    bool has_recovery() const { return flags.has(PasswordStateFlag::has_recovery); }
};

struct SecurityWindow {
    mui::Window* window = nullptr;
    mui::Group* page = nullptr;
    std::array<TextEdit*, security_field_count> fields{};

    SecurityState state = SecurityState::closed;
    bool password_entry = false; ///< On the password page: the existing password is asked for.
    PasscodeMode mode = PasscodeMode::create;
    std::vector<SecurityState> back_stack;

    int32_t pending = 0; ///< The PasswordOp in flight, or a PinOp + `passcode_pending`.
    SecurityState state_at_send = SecurityState::closed;
    bool guard = false; ///< The module itself is changing a field.

    PasswordState password;
    std::string status;
    bool code_resent = false;
    std::array<bool, security_field_count + 1> field_error{};
    bool field0_filled = false;

    // The cloud password's flows.
    SecretText current_password;
    SecretText new_password;
    SecretText kept_password; ///< Verified, while the overview is shown.
    SecretText saved_current_password;
    SecretText saved_new_password;
    SecretText recovery_code;
    std::string hint;
    std::string email;
    std::string recovery_pattern; ///< Shown on the code page of the recovery.
    std::string received_pattern; ///< As the worker answered it, until the code page takes it.
    bool recovery_flow = false;
    bool email_only_request = false;
    bool email_only = false;
    bool disable_link = false;
    int32_t announced_length = 0; ///< Of the last answer that announced a code.
    int32_t expected_length = 0;  ///< On the e-mail code page, which submits itself at this many digits.
    bool reset_requested = false; ///< The last reset was asked for after its waiting period.

    // The login e-mail's code cells.
    int32_t cell_count = 5;
    std::string digits;

    // The local passcode.
    bool passcode_on = false;
    SecretText current_passcode;
    SecretText new_passcode;
    int32_t autolock = 3'600;

    // Timers.
    std::optional<Duration> idle_deadline;
    int32_t frozen_countdown = -1;
    UnixTime last_activity = 0;
    mui::Timer timer;
    Duration timer_interval{};
    bool closing = false;
};

SecurityWindow& secwin_state();

// security_window.cpp: pages and steps

void secwin_set_page(SecurityState state, bool forward);
void secwin_goto_page(SecurityState state);
void secwin_push();
void secwin_back();
void secwin_submit();
void secwin_close_and_wipe();
/// The close gadget or Esc; refused while a request is out.
void secwin_close_request();
void secwin_update_timer();
void secwin_restart_idle_timeout();
void secwin_redraw();
void secwin_tick();
void secwin_note_activity();

// security_fields.cpp: the fields, the status line and the questions

void secwin_wipe_field(size_t field);
void secwin_set_field(size_t field, std::string_view text);
void secwin_activate_field(size_t field);
/// Marks the field in the error colour and gives it the keyboard, with the cursor at the start when asked.
void secwin_flag(size_t field, bool cursor_at_start = false);
void secwin_set_status(std::optional<TextId> text);
void secwin_set_status_text(std::string_view text);
bool secwin_field_visible(size_t field);
bool secwin_second_field_shown();
void secwin_sleep(bool asleep);
bool secwin_confirm(TextId text, TextId first, TextId second, bool warning);
void secwin_info(std::string_view text);
/// A field's text, which may be a password: a view of the field's own buffer.
std::string_view secwin_field_text(size_t field);
/// The digits of the code field, at most 31.
SecretText secwin_code_digits();

// security_password.cpp: the cloud password and the login e-mail

bool secwin_send_password_cmd(PasswordOp operation, int32_t number, std::string_view text);
bool secwin_check_state();
void secwin_check_password(std::string_view password);
void secwin_submit_email(std::string_view email);
void secwin_send_recovery(std::string_view hint);
void secwin_submit_code();
void secwin_send_login_code();
void secwin_send_login_digits();
void secwin_link_clicked();
void secwin_password_row(size_t row);
void secwin_open_setup_menu(mui::Group& page, Point below);

// security_passcode.cpp: the local passcode

void secwin_submit_passcode();
void secwin_passcode_row(size_t row);

// Texts

std::string secwin_page_title();
std::string secwin_heading();
std::string secwin_description();
/// Below the description on the passcode page: how to lock, and where a passcode is set, how strong it is.
std::string secwin_passcode_note();
std::string_view secwin_link_text();
std::string_view secwin_button_label();
std::string_view secwin_field_label(size_t field);
/// "12:05" below an hour, else the period in hours or days.
std::string secwin_wait_text(int64_t seconds);
std::string secwin_period_text(int32_t seconds);

// security_page.cpp

std::unique_ptr<mui::Group> secwin_make_page();
/// The window's contents round the page: a pane that scrolls it where the window cannot be as high as it needs.
std::unique_ptr<mui::Group> secwin_scrolled_page(std::unique_ptr<mui::Group> page);
/// Scrolls the page as little as brings `object`, one of its fields, into sight.
void secwin_show_in_page(const mui::Area& object);
void secwin_scroll_page_to_top();
/// Redraws the page that `secwin_make_page` made, laying it out again where the fields moved.
void secwin_refresh_page(mui::Group& page);
/// Repaints only the idle countdown in the header.
void secwin_redraw_countdown();
