// The checkout of one package: the form, the way to pay, the questions before paying, and closing.

#include "core/money.h"
#include "gui/app/worker_link.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/checkout/checkout_area.h"
#include "gui/windows/checkout/checkout_state.h"
#include "texts/checkout.h"

#include <algorithm>

namespace {

using Step = CardPaymentStep;

// Caps how many bot ids warning_accepted remembers. Once eight are stored, a ninth bot can still
// be paid, but its question comes back at the next payment.
constexpr size_t most_trusted_bots = 8;
// Limit in bytes while paywin_choose_method adds card titles. The new-card label and the closing
// OK button are added without this check.
constexpr size_t most_button_chars = 400;
constexpr uint32_t recurring_invoice = 0x200;
constexpr int password_size = 129;

enum class PayButton : int32_t { pay = 0, cancel = 1 };

// This is the object that stars_purchase.cpp defines, so what is set here steers how the worker's
// answers are handled there, and the other way round. Binding a reference needs just the address,
// so it does not matter which of the two files is initialised first.
PayWinState& state = paywin_state();

// Gives 0 without a form, so the pay label can be built before the form arrives. The sum is
// unsigned, but a negative line still works out: 500 and -100 wrap modulo 2^64 to 400, and
// paywin_pay_label casts the result back to signed.
uint64_t form_total() {
    uint64_t total = 0;
    if (state.form) {
        for (const PaymentForm::Price& price : state.form->prices)
            total += static_cast<uint64_t>(price.amount);
    }
    return total;
}

// The value read is the position in the button row, so PayButton must keep the order of the
// labels: Pay first, Cancel second. Cancel does nothing while a command is out; paywin_pay tests
// busy itself.
void press_pay_button() {
    if (static_cast<PayButton>(state.pay_button->get(MUIA_PanelButton_Value)) == PayButton::pay)
        return paywin_pay();
    if (!state.busy)
        paywin_checkout_close_ask();
}

// An attachment goes as a block, otherwise the text goes with the command. The window sleeps until
// wake_checkout runs on the answer.
void send_sleeping(Step step, Attachment data, std::string_view text = {}) {
    state.busy = true;
    state.checkout_window->set(MUIA_Window_Sleep, true);
    const bool sent = data ? gui_send_cmd_block(WCMD_SEND_PAYMENT, step, 0, std::move(data))
                           : gui_send_cmd(WCMD_SEND_PAYMENT, step, 0, text);
    // No answer will come for a command that was not sent, so the window has to be woken here or
    // it would stay asleep.
    if (!sent) {
        state.checkout_window->set(MUIA_Window_Sleep, false);
        state.busy = false;
    }
}

// Cuts the name to 99 bytes; a shorter one is taken whole. The form is read without a test, so
// callers must hold one, as paywin_pay makes sure before it asks its questions.
std::string bot_name() {
    return std::string(state.form->bot_name.view().substr(0, 99));
}

/// False unless the user has agreed to the terms that the form carries.
bool terms_agreed() {
    // An agreement holds for one checkout: paywin_choose_package clears terms_accepted for the
    // next.
    if (state.form->terms_url.empty() || state.terms_accepted)
        return true;
    const TextId question =
        state.form->invoice_flags & recurring_invoice ? Text::pay_subscribe_terms : Text::pay_accept_terms;
    // Pressing the first button without ticking the box asks again with a new check object. The
    // loop ends with a ticked box or with another answer.
    for (;;) {
        RequesterCheck check{cat_text(Text::pay_agree_terms)};
        if (Requester_MessageCheck(state.checkout_window, {}, cat_text(Text::pay_terms_title),
                                   cat_text(Text::pay_accept_buttons), check, cat_text(question), bot_name())
            != 1)
            return false;
        // The single = is meant: it stores the agreement and returns true.
        if (check.checked)
            return state.terms_accepted = true;
    }
}

// A yes is remembered by bot id in trusted_bots. paywin_checkout_close leaves that list alone, so
// later checkouts with the same bot skip the question.
bool warning_accepted() {
    const int64_t bot = state.form->bot_id;
    if (std::ranges::count(state.trusted_bots, bot) != 0)
        return true;
    const std::string name = bot_name();
    if (Requester_Message(state.checkout_window, {}, cat_text(Text::pay_warning), cat_text(Text::pay_continue_buttons),
                          cat_text(Text::pay_warning_text), name, state.form->processor.name.view(), name, name)
        != 1)
        return false;
    if (state.trusted_bots.size() < most_trusted_bots)
        state.trusted_bots.push_back(bot);
    return true;
}

} // namespace

void paywin_build_checkout_window() {
    // Both paywin_build and paywin_choose_package call this, so a later call must find the window
    // and leave it as it is.
    if (state.checkout_window)
        return;
    state.checkout_window = add_dialog_around(
        {.title = Text::pay_checkout},
        tight_column(
            background(Slot::panel_bg),
            mui::make<CheckoutArea>(mui::keep(state.checkout_page), MUIA_CheckoutArea_Page(CheckoutPage::checkout)),
            make_button_row({state.pay_label.view(), cat_text(Text::pay_cancel)}, mui::keep(state.pay_button),
                            mui::when(MUIA_PanelButton_Value, press_pay_button))));
    state.checkout_window->on(MUIA_Window_CloseRequest, [] {
        if (!state.busy)
            paywin_checkout_close_ask();
    });
}

// The index counts the visible packages, not the whole list: if the first two options are hidden,
// index 0 means the third. The window opens without a form; form_answer fills it when the worker
// has replied.
void paywin_choose_package(size_t visible_index) {
    // One checkout runs at a time. A second choice shows the open one again and keeps its package.
    if (state.checkout_open)
        return open_dialog(state.checkout_window);
    const std::vector<const StarsTopupOption*> visible = paywin_visible_packages();
    if (visible_index >= visible.size())
        return;
    paywin_build_checkout_window();
    state.error = "";
    state.terms_accepted = false;
    state.method_hovered = false;
    // Copied, because the visible list points into state.options, which paywin_stars_finish frees
    // even while a checkout is open.
    state.package = *visible[visible_index];
    // Has to be set before the form is asked for, since form_answer drops an answer when no
    // checkout is open.
    state.checkout_open = true;
    state.method = no_method;
    state.form.reset();
    state.window_title = cat_text(Text::pay_checkout);
    state.checkout_window->set(MUIA_Window_Title, state.window_title.view());
    paywin_pay_label();
    paywin_relayout(state.checkout_page);
    state.checkout_window->set(MUIA_Window_RefWindow, state.stars_window);
    open_dialog(state.checkout_window);
    paywin_update_pay_button();
    // Without a command on its way no form would arrive, so the empty checkout is closed again.
    if (!gui_send_cmd_block(WCMD_SEND_PAYMENT, Step::load_form, 0, attach(StarsTopupOption(state.package))))
        paywin_checkout_close();
}

void paywin_pay_label() {
    const std::string amount =
        pay_format_price(static_cast<int64_t>(form_total()), state.form ? state.form->currency.view() : "");
    state.pay_label = cat_format(Text::pay_pay_amount, FixedText<48>(amount).view());
    if (state.pay_button)
        state.pay_button->set(MUIA_PanelButton_Labels, PanelLabels{state.pay_label.view(), cat_text(Text::pay_cancel)});
}

// The button shows just while a form is loaded and no error is set, the same conditions that
// paywin_pay tests before it goes on.
void paywin_update_pay_button() {
    if (state.pay_button)
        show_object(state.pay_button, state.form && state.error.empty());
}

void paywin_redraw_checkout() {
    if (state.checkout_page)
        state.checkout_page->redraw();
}

// In the string that paywin_choose_method builds, '|' separates the buttons, so a title holding
// one would become two buttons and shift the answer numbers. A leading '*' is blanked too:
// "*My|card" becomes " My/card".
std::string paywin_button_title(std::string_view title) {
    std::string safe(title);
    std::replace(safe.begin(), safe.end(), '|', '/');
    if (!safe.empty() && safe.front() == '*')
        safe.front() = ' ';
    return safe;
}

void paywin_choose_method() {
    if (!state.form)
        return;
    const PaymentForm& form = *state.form;
    const bool has_entered = !state.credentials.empty();
    const bool takes_cards = !form.processor.name.empty();
    // With neither a saved nor an entered card there is nothing to choose from, so the card form
    // opens directly.
    if (form.saved_cards.empty() && !has_entered) {
        if (takes_cards)
            paywin_card_form();
        return;
    }
    std::string buttons(cat_text(Text::pay_new_card_button));
    const auto add = [&](std::string_view title) {
        const std::string button = "|" + paywin_button_title(title);
        if (buttons.size() + button.size() <= most_button_chars)
            buttons += button;
    };
    if (has_entered)
        add(state.entered_title.view());
    for (const PaymentForm::SavedCard& card : form.saved_cards)
        add(card.title.view());
    buttons += "|";
    buttons += cat_text(Text::pay_ok);
    // The last button, OK, answers 0 and changes nothing. The others count from 1: the new card,
    // then the entered card if there is one, then the saved cards.
    const int answer = Requester_Message(state.checkout_window, {}, cat_text(Text::pay_payment_method), buttons, "");
    if (answer == 0)
        return;
    if (answer == 1) {
        if (takes_cards)
            paywin_card_form();
        return;
    }
    if (answer == 2 && has_entered) {
        state.method = entered_card;
        return paywin_redraw_checkout();
    }
    // Turns the answer into a 1-based number of a saved card. With an entered card in the list,
    // answer 4 gives 4 - 1 - 1 = 2; without one, answer 2 gives 1.
    const int saved = answer - 1 - (has_entered ? 1 : 0);
    if (saved < 1 || saved > std::ssize(form.saved_cards))
        return;
    state.method = saved;
    // Choosing a saved card drops the temporary password, so paywin_pay asks for one again. The
    // bytes are overwritten first, as replacing the buffer alone need not erase them.
    std::fill(state.tmp_password.begin(), state.tmp_password.end(), 0);
    state.tmp_password = SecretBytes();
    state.has_tmp_password = false;
    paywin_redraw_checkout();
}

// Goes through the conditions in order: a method, the terms, the warning, a temporary password for
// a saved card. Choosing a method does not pay; it takes another press.
void paywin_pay() {
    if (!state.form || !state.error.empty() || state.busy)
        return;
    if (state.method == no_method)
        return paywin_choose_method();
    if (!terms_agreed() || !warning_accepted())
        return;
    if (state.method >= 1 && !state.has_tmp_password)
        return paywin_ask_password({});
    paywin_send_payment();
}

// Called with an empty error for the first question, and again by tmp_password_answer with the
// reason shown under the card's title.
void paywin_ask_password(std::string_view error) {
    if (!state.form || state.method < 1 || state.method > std::ssize(state.form->saved_cards))
        return;
    const std::string_view title = state.form->saved_cards[static_cast<size_t>(state.method - 1)].title.view();
    std::string text = cat_format(Text::pay_saved_method, title.substr(0, 320));
    if (!error.empty())
        text += "\n" + std::string(error);
    const std::optional<SecretText> password =
        Requester_SecretInput(state.checkout_window, {.title = cat_text(Text::pay_confirmation),
                                                      .message = text,
                                                      .size = password_size,
                                                      .confirm = cat_text(Text::pay_pay),
                                                      .cancel = cat_text(Text::pay_cancel)});
    if (!password || password->empty())
        return;
    // When the worker accepts the password, tmp_password_answer goes on to paywin_send_payment by
    // itself, so Pay is not pressed again.
    send_sleeping(Step::tmp_password, {}, password->reveal());
}

void paywin_send_payment() {
    if (!state.form)
        return;
    PaymentSendRequest request{.option = state.package, .form_id = state.form->form_id};
    if (state.method == entered_card) {
        // state.credentials stays filled, so a payment that failed can be tried again without
        // entering the card anew.
        request.credentials = SecretText(state.credentials.reveal());
        request.save_credentials = state.save_ticked;
    } else if (state.method >= 1 && state.method <= std::ssize(state.form->saved_cards)) {
        request.saved_card_id = state.form->saved_cards[static_cast<size_t>(state.method - 1)].id;
        request.tmp_password = state.tmp_password;
    } else {
        return;
    }
    send_sleeping(Step::pay, attach(std::move(request)));
}

void paywin_checkout_close_ask() {
    // Asks just when closing would lose something: entered credentials, or a card still being
    // turned into a token.
    if (!state.credentials.empty() || state.tokenising) {
        if (Requester_Message(state.checkout_window, {}, "", cat_text(Text::pay_close_buttons),
                              cat_text(Text::pay_close_question))
            != 1)
            return;
    }
    if (state.checkout_open)
        paywin_checkout_close();
}

void paywin_checkout_close() {
    // Cleared first, because form_answer, payment_answer and tmp_password_answer test it and drop
    // what comes after the close.
    state.checkout_open = false;
    state.busy = false;
    // A card still with the processor belongs to this checkout: closing its form drops the answer, which is not taken
    // for the next checkout.
    paywin_card_close();
    if (state.checkout_window) {
        state.checkout_window->set(MUIA_Window_Sleep, false);
        close_dialog(state.checkout_window);
    }
    if (state.form) {
        // The ids are overwritten before the form is freed, since freeing alone leaves their bytes
        // in memory.
        for (PaymentForm::SavedCard& card : state.form->saved_cards)
            std::fill(card.id.begin(), card.id.end(), '\0');
        state.form.reset();
    }
    state.credentials.clear();
    std::fill(state.tmp_password.begin(), state.tmp_password.end(), 0);
    state.tmp_password = SecretBytes();
    state.has_tmp_password = false;
    state.entered_title = "";
    state.method = no_method;
}
