#pragma once

// What the files of this folder share.

#include "base/fixed_text.h"
#include "core/countries.h"
#include "gui/windows/login/login_window.h"
#include "picture/qr_encoder.h"
#include "platform/desktop/mui/timer.h"

class ListPanel;
class TextEdit;

enum LoginStep {
    LOGIN_PAGE_WELCOME,
    LOGIN_PAGE_QR,
    LOGIN_PAGE_PHONE,
    LOGIN_PAGE_CODE,
    LOGIN_PAGE_PASSWORD,
    LOGIN_PAGE_COUNTRIES,
    LOGIN_PAGE_EMAIL_CODE,
    LOGIN_PAGE_NEW_PASSWORD,
    LOGIN_PAGE_SIGNUP,
};

/// How far the service is with calling the user to read the code out.
enum LoginCallState { LOGIN_CALL_NONE, LOGIN_CALL_COUNTDOWN, LOGIN_CALL_REQUESTING, LOGIN_CALL_DIALED };

inline constexpr size_t longest_login_code = 8;

/// The image cache's id for the picture of an account that does not exist yet.
inline constexpr uint32_t signup_picture_id = -254;

struct LoginFields {
    TextEdit* country_code = nullptr;
    TextEdit* phone = nullptr;
    TextEdit* password = nullptr;
    TextEdit* email_code = nullptr;
    TextEdit* new_password = nullptr;
    TextEdit* repeat = nullptr;
    TextEdit* hint = nullptr;
    TextEdit* first_name = nullptr;
    TextEdit* last_name = nullptr;

    TextEdit* search = nullptr;
    mui::Area* search_group = nullptr;
    ListPanel* countries = nullptr;
    mui::Area* countries_group = nullptr;
};

struct LoginWindowState {
    mui::Window* window = nullptr;
    mui::NotifyId focus_notification = mui::NotifyId::none;
    mui::Area* page_object = nullptr;
    LoginFields fields;
    std::optional<ReturnId> settings_return_id;
    mui::Timer timer;

    LoginStep page = LOGIN_PAGE_WELCOME;
    FixedText<200> status; ///< an error, or empty
    bool busy = false;     ///< the window sleeps until the worker answers
    bool welcome_shown = false;

    // After a failed login the session must be started again before the next request.
    bool reconnect_first = false;
    bool qr_after_connect = false;
    bool code_after_connect = false;

    std::optional<QrSymbol> qr;

    const CountryRow* country = nullptr;
    std::string phone_to_send;
    FixedText<48> phone_display;

    struct {
        CodeType type = CodeType::app;
        size_t length = 0; ///< 0 when the service did not say
        std::string typed;
        LoginCallState call_state = LOGIN_CALL_NONE;
        int32_t call_seconds = 0;
        bool resend_pending = false;
    } code;

    Flags<PasswordHintFlag> password_flags;
    FixedText<128> hint;

    struct Recovery {
        FixedText<128> email_pattern;
        bool reset_link_shown = false;
        bool new_password_pending = false;
    } recovery;

    struct Signup {
        std::string terms;
        bool terms_popup = false; ///< they must be accepted in a requester
        bool terms_accepted = false;
        int32_t min_age = 0;
        std::string photo;
        bool photo_retry = false; ///< the picture is still being decoded
        bool sent = false;
    } signup;
};

extern LoginWindowState loginwin;

// login_page.cpp
std::unique_ptr<mui::Group> make_login_page();
void loginwin_redraw();

// login_fields.cpp
void loginwin_show_fields();
void loginwin_activate_field(TextEdit* field, std::optional<size_t> position = std::nullopt);
void loginwin_set_field_text(TextEdit* field, std::string_view text);
std::string loginwin_read_field(const TextEdit* field);
std::string loginwin_digits_of(const TextEdit* field);
void loginwin_select_country(const CountryRow* country);
void loginwin_fill_country_list();

// login_flow.cpp: what the user's actions do
void loginwin_set_page(LoginStep page);
/// The same, and forgets the status.
void loginwin_go_to(LoginStep page);
void loginwin_set_status(std::string_view status);
void loginwin_set_busy(bool busy);
/// Runs the one-second timer exactly while the page waits for something.
void loginwin_set_tick();
void loginwin_next();
void loginwin_back();
void loginwin_start_qr();
void loginwin_send_code();
void loginwin_type_digit(char digit);
void loginwin_follow_link();
void loginwin_open_countries();
void loginwin_show_terms();
void loginwin_ask_for_reset();
void loginwin_give_up_on_email();
void loginwin_message(std::string_view text);
