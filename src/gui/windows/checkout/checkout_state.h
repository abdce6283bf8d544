#pragma once

#include "base/fixed_text.h"
#include "base/secret.h"
#include "gui/windows/checkout/checkout.h"
#include "platform/desktop/mui/group.h"
#include "worker/protocol/payments.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class CheckoutArea;
class InputGroup;
class ListPanel;
class PanelButton;
class TextEdit;

enum class CheckoutPage : int32_t { balance = 0, packages = 1, checkout = 2, billing = 3 };

/// The hovered package row that is "More Options", and the terms link.
inline constexpr int32_t more_options_row = 999;
inline constexpr int32_t terms_link_row = 1000;
inline constexpr int32_t no_row = -1;

/// The chosen way to pay: none, the card entered for this checkout, or the k-th saved card from 1.
inline constexpr int32_t no_method = -1;
inline constexpr int32_t entered_card = 0;

enum class CardField : int32_t { number = 0, expiry, cvc, holder, postcode };
inline constexpr size_t card_field_count = 5;

struct CardFormObjects {
    mui::Group* group = nullptr;
    std::array<TextEdit*, card_field_count> fields{};
    std::array<InputGroup*, card_field_count> groups{};
    CheckoutArea* billing = nullptr;
    ListPanel* country_row = nullptr;
    ListPanel* save_row = nullptr;
    PanelButton* buttons = nullptr;
    bool need_holder = false;
    bool need_country = false;
    bool need_postcode = false;
    FixedText<8> expiry_shown; ///< What the expiry field showed after its last change.
};

struct PayWinState {
    PayWinHost host;

    // Windows and their objects
    mui::Window* stars_window = nullptr;
    mui::Window* checkout_window = nullptr;
    mui::Window* card_window = nullptr;
    mui::Window* country_window = nullptr;
    CheckoutArea* balance_page = nullptr;
    CheckoutArea* packages_page = nullptr;
    CheckoutArea* checkout_page = nullptr;
    PanelButton* pay_button = nullptr;
    CardFormObjects card;
    TextEdit* country_search = nullptr;
    ListPanel* country_list = nullptr;

    // The purchase
    std::function<void(StarsResult)> done;
    bool status_pending = false;
    bool window_shown = false;
    bool allow_when_blocked = false;
    bool refuse_when_topup_disabled = false;
    uint64_t needed = 0;
    uint64_t balance = 0;
    bool balance_known = false;
    uint64_t missing = 0;
    bool more_options = false;
    std::unique_ptr<StarsTopupList> options;

    // The checkout
    bool checkout_open = false;
    std::unique_ptr<PaymentForm> form;
    FixedText<384> error;
    StarsTopupOption package;
    FixedText<64> window_title;
    FixedText<64> pay_label{"-"};
    bool busy = false;
    bool tokenising = false;
    /// Cards still at the processor whose tokens nobody waits for any more: the New Card window or the checkout was
    /// closed meanwhile. The worker answers in the order it was asked, so the next answers are theirs.
    int32_t cards_dropped = 0;
    bool terms_accepted = false;
    bool save_ticked = false;
    std::vector<int64_t> trusted_bots; ///< Whose warning was accepted, at most 8.
    bool method_hovered = false;
    int32_t method_row_top = 0;
    int32_t method_row_height = 0;
    Rect terms_link{};
    SecretText credentials;
    FixedText<64> entered_title;
    SecretBytes tmp_password;
    bool has_tmp_password = false;

    int32_t country = -1; ///< Into `country_table()`.
    int32_t method = no_method;
    int32_t hovered_row = no_row;

    std::vector<uint16_t> country_order; ///< By name.
};

PayWinState& paywin_state();

// Between the parts of the module.

/// Builds the windows on first use.
void paywin_build();
void paywin_build_stars_window();
void paywin_build_checkout_window();
void paywin_build_card_window();

void paywin_stars_finish(StarsResult result);
void paywin_balance_update(uint64_t balance);
/// Only rows that are listed at the missing number of Stars, unless more are shown.
std::vector<const StarsTopupOption*> paywin_visible_packages();
void paywin_choose_package(size_t visible_index);
void paywin_show_more_options();
void paywin_pay_label();
void paywin_update_pay_button();
void paywin_relayout(mui::Area* object);
void paywin_redraw_checkout();
void paywin_show_error(std::string_view text);

void paywin_card_form();
/// Checks the card and sends it to be traded for a token.
void paywin_card_submit();
void paywin_card_close();
void paywin_card_answer(const WorkerMsg& event);
void paywin_country_open();
void paywin_choose_method();
void paywin_ask_password(std::string_view error);
void paywin_send_payment();
void paywin_pay();
void paywin_checkout_close();
void paywin_checkout_close_ask();
/// The titles of saved cards, made safe for a button string.
std::string paywin_button_title(std::string_view title);

/// "1.234.567" with the locale's separator.
std::string paywin_group_digits(uint64_t value);
/// "999", "1K", "1.1K", "12.3M".
std::string paywin_compact_number(uint64_t value);
/// The hexadecimal temporary password, in either case, as bytes; an odd last digit is ignored.
SecretBytes paywin_decode_hex(std::string_view text, size_t most);
bool paywin_is_https(std::string_view url);
