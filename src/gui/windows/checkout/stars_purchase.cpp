// A purchase of Stars from its start to its end: the status, the Stars window with its packages, and every answer of
// the worker about paying.

#include "base/bytes.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/checkout/checkout_area.h"
#include "gui/windows/checkout/checkout_state.h"
#include "platform/system/locale.h"
#include "texts/checkout.h"
#include "worker/protocol/message.h"

#include <algorithm>

namespace {

using Step = CardPaymentStep;

// Holds the whole purchase. paywin_buy_stars asks for the balance, status_answer either ends the
// purchase or opens the Stars window, and a chosen package opens the checkout. The answers are
// told apart by status_pending, window_shown and checkout_open, so these flags have to be set
// before the command that they guard is sent.
PayWinState state;

// In bytes, so paywin_decode_hex reads at most 192 hex digits of the answer.
constexpr size_t most_tmp_password = 96;

// Moves the view past the digits it reads: "250 1 0" gives 250 and leaves " 1 0". Without a
// leading digit it gives 0 and leaves the text as it was.
uint64_t parse_decimal(std::string_view& text) {
    uint64_t value = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        value = value * 10 + static_cast<uint64_t>(text.front() - '0');
        text.remove_prefix(1);
    }
    return value;
}

void skip_blanks(std::string_view& text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
}

// Returns the first character of the next word and drops the whole word. When no word is left it
// returns '\0', so a flag that was not sent compares as not set.
char next_word_start(std::string_view& text) {
    skip_blanks(text);
    if (text.empty())
        return '\0';
    const char first = text.front();
    while (!text.empty() && text.front() != ' ')
        text.remove_prefix(1);
    return first;
}

/// The payment windows hide the chat view's notice, so while one is open the text is told over the one in front.
void notice(std::string_view text) {
    if (text.empty())
        return;
    // Listed from the front window to the back one; the first that is open shows the text.
    for (mui::Window* window : {state.country_window, state.card_window, state.checkout_window, state.stars_window}) {
        if (is_open(window)) {
            Requester_Run(window, {}, "", "", text, {});
            return;
        }
    }
    if (state.host.notice)
        state.host.notice(text);
}

// A failed send ends the purchase at once. Otherwise done would wait for an answer that cannot
// come, and paywin_buying would stay true.
void send_step(Step step) {
    if (!gui_send_cmd(WCMD_SEND_PAYMENT, step, 0))
        paywin_stars_finish(StarsResult::failed);
}

void close_stars_window_request() {
    // The Stars window stays while a checkout is open; the request leads back to the checkout
    // instead.
    if (state.checkout_open)
        return open_dialog(state.checkout_window);
    paywin_stars_finish(StarsResult::failed);
}

void open_stars_window() {
    // The windows must exist before the pages are laid out below, because building is what fills
    // balance_page and packages_page.
    paywin_build();
    // Does not wrap: status_answer has already returned when needed <= balance. With 500 needed
    // and 120 held, 380 are missing.
    state.missing = state.needed - state.balance;
    state.more_options = false;
    state.hovered_row = no_row;
    state.options.reset();
    // Set before the commands go, as options_answer drops a list that arrives while the window is
    // not shown.
    state.window_shown = true;
    paywin_relayout(state.balance_page);
    paywin_relayout(state.packages_page);
    open_dialog(state.stars_window);
    if (gui_send_cmd(WCMD_SEND_PAYMENT, Step::topup_options, 0))
        gui_send_cmd(WCMD_SEND_PAYMENT, Step::balance, 0);
}

// Serves both the first question of a purchase and later refreshes. With the window shown, an
// answer is just a new balance; before that, it decides how the purchase goes on.
void status_answer(const WorkerMsg& event) {
    if (event.rc != 0) {
        // A failure ends the purchase just while the first status is awaited. A failed refresh
        // behind the open window is ignored.
        if (state.status_pending && !state.window_shown) {
            notice(event.text.view());
            paywin_stars_finish(StarsResult::failed);
        }
        return;
    }
    std::string_view text = event.text.view();
    // The text holds the balance and two flags, read in this order: "120 0 1" is a balance of 120,
    // not blocked, with top-up disabled.
    const uint64_t balance = parse_decimal(text);
    const char blocked = next_word_start(text);
    const char topup_disabled = next_word_start(text);
    if (state.window_shown)
        return paywin_balance_update(balance);
    // The purchase has ended in the meantime, so there is no one to tell.
    if (!state.status_pending)
        return;
    state.status_pending = false;
    state.balance = balance;
    state.balance_known = true;
    // An equal balance is enough, and a need of 0 is covered at once without opening a window.
    if (state.needed <= balance)
        return paywin_stars_finish(StarsResult::covered);
    // Each refusal applies only under the caller's own setting. Without one, the Stars window
    // opens even though the flag is set.
    if (topup_disabled == '1' && state.refuse_when_topup_disabled) {
        notice(cat_text(Text::pay_not_enough_stars));
        return paywin_stars_finish(StarsResult::refused);
    }
    if (!state.allow_when_blocked && blocked == '1') {
        notice(cat_text(Text::pay_cant_purchase));
        return paywin_stars_finish(StarsResult::refused);
    }
    open_stars_window();
}

void options_answer(WorkerMsg& event) {
    if (event.rc != 0)
        return notice(event.text.view());
    if (!state.window_shown)
        return;
    // Ownership moves into the state. Without a list in the event, the earlier one stays.
    if (auto list = event.data.take<StarsTopupList>()) {
        state.options = std::move(list);
        paywin_relayout(state.packages_page);
    }
}

void form_answer(WorkerMsg& event) {
    if (!state.checkout_open)
        return;
    std::unique_ptr<PaymentForm> form = event.rc == 0 ? event.data.take<PaymentForm>() : nullptr;
    if (form) {
        state.form = std::move(form);
        const PaymentForm& taken = *state.form;
        // Neither a processor for new cards nor a saved card means no way to pay. The error keeps
        // the Pay button hidden.
        if (taken.processor.name.empty() && taken.saved_cards.empty())
            state.error = cat_text(Text::pay_unsupported);
        // The first saved card is chosen in advance, as methods count from 1. With no_method, the
        // first press of Pay leads to paywin_choose_method.
        state.method = taken.saved_cards.empty() ? no_method : 1;
        state.window_title = format_text("%s%s", cat_text(Text::pay_checkout),
                                         taken.processor.test ? cat_text(Text::pay_test_suffix) : "");
        state.checkout_window->set(MUIA_Window_Title, state.window_title.view());
    } else if (event.text.view() == "INVOICE_ALREADY_PAID") {
        state.error = cat_text(Text::pay_already_paid);
    } else {
        state.error = cat_format(Text::pay_error, event.text.empty() ? std::string_view("FORM") : event.text.view());
    }
    // The label needs the form's prices and the button needs the error, so both are updated after
    // the branches above have set them.
    paywin_pay_label();
    paywin_update_pay_button();
    paywin_relayout(state.checkout_page);
}

// Undoes send_sleeping. The answer handlers call it before they test checkout_open, so the window
// wakes even when the answer itself is dropped.
void wake_checkout() {
    state.busy = false;
    if (state.checkout_window)
        state.checkout_window->set(MUIA_Window_Sleep, false);
}

void open_verification(std::string_view url) {
    // Without a link or a way to open one, nothing is shown here; payment_answer still closes the
    // checkout.
    if (url.empty() || !state.host.open_url)
        return;
    if (!paywin_is_https(url))
        return paywin_show_error(cat_text(Text::pay_unsafe_verification));
    state.host.open_url(url);
}

struct PaymentError {
    std::string_view name;
    TextId text;
};

constexpr PaymentError payment_errors[] = {
    {"INVOICE_ALREADY_PAID", Text::pay_already_paid},
    {"PAYMENT_FAILED", Text::pay_payment_failed},
    {"BOT_PRECHECKOUT_FAILED", Text::pay_precheckout_failed},
    {"BOT_PRECHECKOUT_TIMEOUT", Text::pay_precheckout_timeout},
};

constexpr std::string_view not_billed_errors[] = {"REQUESTED_INFO_INVALID", "SHIPPING_OPTION_INVALID",
                                                  "PAYMENT_CREDENTIALS_INVALID", "PAYMENT_CREDENTIALS_ID_INVALID"};

// Clearing has_tmp_password is what makes paywin_pay ask again; the bytes are overwritten before
// the buffer is replaced.
void forget_tmp_password() {
    std::fill(state.tmp_password.begin(), state.tmp_password.end(), 0);
    state.tmp_password = SecretBytes();
    state.has_tmp_password = false;
}

void payment_answer(const WorkerMsg& event) {
    wake_checkout();
    if (!state.checkout_open)
        return;
    const std::string_view text = event.text.view();
    if (event.rc == 0) {
        paywin_checkout_close();
        // The refreshed balance comes back through status_answer to paywin_balance_update, which
        // ends the purchase once it covers the need.
        if (gui_has_worker() && state.window_shown)
            gui_send_cmd(WCMD_SEND_PAYMENT, Step::balance, 0);
        return;
    }
    // For this code the text is the address of the verification page, not an error name. The
    // checkout closes after it has been handed over.
    if (event.rc == payment_needs_verification) {
        open_verification(text);
        if (state.checkout_open)
            paywin_checkout_close();
        return;
    }
    // Names must match exactly. One found in neither list, and not the temporary password's error,
    // ends up in the general message at the bottom.
    for (const auto& [name, shown] : payment_errors) {
        if (name == text)
            return paywin_show_error(cat_text(shown));
    }
    if (std::ranges::count(not_billed_errors, text) != 0)
        return paywin_show_error(FixedText<160>(cat_format(Text::pay_not_billed, text)).view());
    // The password that was kept has been turned down, so it is dropped before the question is
    // asked again.
    if (text == "TMP_PASSWORD_INVALID") {
        forget_tmp_password();
        return paywin_ask_password({});
    }
    paywin_show_error(FixedText<160>(cat_format(Text::pay_error, text)).view());
}

void tmp_password_answer(const WorkerMsg& event) {
    wake_checkout();
    if (!state.checkout_open)
        return;
    const std::string_view text = event.text.view();
    if (event.rc == 0) {
        // The answer is hex text. Once decoded, the password is kept and the waiting payment is
        // sent straight away.
        state.tmp_password = paywin_decode_hex(text, most_tmp_password);
        state.has_tmp_password = true;
        return paywin_send_payment();
    }
    if (text == "PASSWORD_HASH_INVALID")
        return paywin_ask_password(cat_text(Text::pay_wrong_password));
    // Compared by its beginning, so a name with a number behind it, such as FLOOD_WAIT_30, matches
    // too.
    if (text.starts_with("FLOOD_WAIT"))
        return paywin_ask_password(cat_text(Text::pay_too_many_tries));
    paywin_show_error(cat_text(Text::pay_tmp_password_failed));
}

void balance_changed(const WorkerMsg& event) {
    if (event.b != 0 || !state.window_shown)
        return;
    std::string_view text = event.text.view();
    paywin_balance_update(parse_decimal(text));
}

// The answers to paying share one command, and a tells which step they belong to. A step without a
// case here is ignored.
void paywin_reply(WorkerMsg& event) {
    switch (static_cast<Step>(event.a)) {
    case Step::balance:
        return status_answer(event);
    case Step::topup_options:
        return options_answer(event);
    case Step::load_form:
        return form_answer(event);
    case Step::tokenize:
        return paywin_card_answer(event);
    case Step::pay:
        return payment_answer(event);
    case Step::tmp_password:
        return tmp_password_answer(event);
    case Step::new_balance:
        return balance_changed(event);
    }
}

} // namespace

PayWinState& paywin_state() {
    return state;
}

void paywin_build() {
    paywin_build_stars_window();
    paywin_build_checkout_window();
    paywin_build_card_window();
}

void paywin_build_stars_window() {
    if (state.stars_window)
        return;
    state.stars_window = add_dialog_around(
        {.title = Text::pay_balance, .id = "CVP1"},
        tight_column(
            background(Slot::panel_bg),
            mui::make<CheckoutArea>(mui::keep(state.balance_page), MUIA_CheckoutArea_Page(CheckoutPage::balance)),
            mui::make<CheckoutArea>(mui::keep(state.packages_page), MUIA_CheckoutArea_Page(CheckoutPage::packages)),
            make_button_row({cat_text(Text::pay_close)},
                            mui::when(MUIA_PanelButton_Value, close_stars_window_request))));
    state.stars_window->set(MUIA_Window_Title, "");
    state.stars_window->on(MUIA_Window_CloseRequest, close_stars_window_request);
}

void paywin_buy_stars(uint64_t needed, bool allow_when_blocked, bool refuse_when_topup_disabled,
                      std::function<void(StarsResult)> done) {
    // done doubles as the mark of a running purchase. A second call shows the open window again,
    // and its own callback is neither kept nor called.
    if (state.done) {
        if (state.window_shown)
            open_dialog(state.stars_window);
        return;
    }
    // Filled in before sending, because a failed send finishes the purchase inside send_step and
    // needs done by then. An empty function would leave paywin_buying false.
    state.done = std::move(done);
    state.needed = needed;
    state.allow_when_blocked = allow_when_blocked;
    state.refuse_when_topup_disabled = refuse_when_topup_disabled;
    state.balance_known = false;
    state.status_pending = true;
    send_step(Step::balance);
}

bool paywin_buying() {
    return state.done != nullptr;
}

void paywin_stars_finish(StarsResult result) {
    state.status_pending = false;
    // Moved out and cleared before it is called, so that the callback can start a new purchase;
    // paywin_buy_stars would otherwise see this one still running. The explicit nullptr is needed,
    // as a moved-from function has an unspecified value.
    std::function<void(StarsResult)> done = std::move(state.done);
    state.done = nullptr;
    if (state.window_shown) {
        state.window_shown = false;
        close_dialog(state.stars_window);
    }
    state.options.reset();
    if (done)
        done(result);
}

void paywin_balance_update(uint64_t balance) {
    state.balance = balance;
    state.balance_known = true;
    if (!state.window_shown)
        return;
    // With 500 needed, a balance of 450 just redraws the page, while 500 ends the purchase as
    // bought.
    if (state.needed > balance) {
        if (state.balance_page)
            state.balance_page->redraw();
        return;
    }
    paywin_stars_finish(StarsResult::bought);
}

// The pointers lead into state.options and hold only until that list is replaced or reset, so
// callers use them at once.
std::vector<const StarsTopupOption*> paywin_visible_packages() {
    std::vector<const StarsTopupOption*> visible;
    if (!state.options)
        return visible;
    const std::vector<StarsTopupOption>& options = state.options->options;
    uint64_t threshold = state.missing;
    // Takes the last option for the largest. With 380 missing and packages of 100, 250, 500 and
    // 1000, the last two pass. With 2000 missing even the largest is too small, so the threshold
    // drops to 0 and small ones are offered as well.
    if (!options.empty() && static_cast<uint64_t>(options.back().stars) < threshold)
        threshold = 0;
    for (const StarsTopupOption& option : options) {
        if (visible.size() >= StarsTopupList::most_options)
            break;
        if ((static_cast<uint64_t>(option.stars) >= threshold && !option.extended) || state.more_options)
            visible.push_back(&option);
    }
    return visible;
}

void paywin_show_more_options() {
    state.more_options = true;
    // The row numbers change with the longer list, so the old hovered row would mark another
    // package.
    state.hovered_row = no_row;
    paywin_relayout(state.packages_page);
}

void paywin_relayout(mui::Area* object) {
    if (object && object->is_set_up())
        object->relayout();
    else if (object)
        object->redraw();
}

void paywin_show_error(std::string_view text) {
    if (!is_open(state.checkout_window))
        return notice(text);
    // The chat view's notice would lie hidden under the payment windows, so the error is told over the one in front:
    // the card form while it is open, for its fields to be mended at once.
    mui::Window* front = is_open(state.card_window) ? state.card_window : state.checkout_window;
    open_dialog(front);
    // An empty text just brings the window to the front.
    if (!text.empty())
        Requester_Run(front, {}, "", "", text, {});
}

std::string paywin_group_digits(uint64_t value) {
    const Locale& locale = OpenLocale();
    const char group = locale.group_separator.empty() ? '.' : locale.group_separator[0];
    const std::string digits = std::to_string(value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Puts a separator where a multiple of three digits remains: 1234567 becomes 1.234.567
        // with the fallback '.'.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += group;
        text += digits[i];
    }
    // The longest 64-bit number has 20 digits and 6 separators, 26 characters, so this limit cuts
    // nothing.
    return text.substr(0, 31);
}

std::string paywin_compact_number(uint64_t value) {
    if (value < 1'000)
        return std::to_string(value);
    const bool millions = value >= 1'000'000 || (value >> 32) != 0;
    const uint64_t unit = millions ? 1'000'000 : 1'000;
    const char suffix = millions ? 'M' : 'K';
    const uint64_t whole = value / unit;
    // Cuts instead of rounding: 1999 leaves 999, and 999 / 100 is 9, giving 1.9K. A tenth of 0 is
    // left out, so 1000 gives 1K.
    const uint64_t tenth = value % unit / (unit / 10);
    return tenth != 0 ? format_text("%lu.%lu%c", whole, tenth, suffix) : format_text("%lu%c", whole, suffix);
}

// Stops at the first pair that is not hex and keeps what came before. An odd last digit is
// ignored: "0aff1" gives the two bytes 0a and ff.
SecretBytes paywin_decode_hex(std::string_view text, size_t most) {
    SecretBytes bytes;
    for (size_t i = 0; i + 1 < text.size() && bytes.size() < most; i += 2) {
        const std::optional<uint8_t> high = hex_digit(text[i]);
        const std::optional<uint8_t> low = hex_digit(text[i + 1]);
        if (!high || !low)
            break;
        bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
    }
    return bytes;
}

// The scheme matches in either letter case, and something must follow it.
bool paywin_is_https(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size())
        return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] + 32) : url[i];
        if (c != scheme[i])
            return false;
    }
    // Refuses blanks and control characters. The cast matters where char is signed: bytes from
    // 0x80 up would be negative and count as below a blank.
    return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

bool paywin_is_https_address(std::string_view url) {
    return paywin_is_https(url);
}

void paywin_lock() {
    paywin_close();
}

// Unlike paywin_stars_finish, this drops done without calling it. The checkout is closed first, as
// that is what wipes the card data.
void paywin_close() {
    if (state.checkout_open)
        paywin_checkout_close();
    state.done = nullptr;
    state.status_pending = false;
    state.window_shown = false;
    close_dialog(state.stars_window);
    close_dialog(state.country_window);
    close_dialog(state.card_window);
    state.options.reset();
}

PayWinWindows paywin_windows() {
    return {state.stars_window, state.checkout_window, state.card_window, state.country_window};
}

void register_checkout(Registry& app, PayWinHost host) {
    app.owns(state);
    // Stored before the event handler is registered, so that the first answer already finds the
    // host's notice and open_url.
    state.host = std::move(host);
    app.on_event(WCMD_SEND_PAYMENT, paywin_reply);
    app.on_shutdown(Rank::close_windows, paywin_close);
}
