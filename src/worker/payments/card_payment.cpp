#include "api/config.h"
#include "api/payments.h"
#include "base/ascii.h"
#include "worker/login/password.h"
#include "worker/payments/card_tokens.h"
#include "worker/payments/payments.h"
#include "worker/request.h"

#include <algorithm>

namespace {

using Step = CardPaymentStep;

constexpr int32_t tmp_password_seconds = 60;
constexpr size_t tmp_password_size_max = 96;

void post_failure(Step step, const ApiStatus& status) {
    worker_post_event(WCMD_SEND_PAYMENT, {.a = step, .rc = status.rc, .text = status.error});
}

TopupOption invoice_of(const StarsTopupOption& option) {
    return {option.stars, option.amount, option.extended, option.currency.str()};
}

PaymentForm record_of(const CardForm& source) {
    const auto text = [](std::string_view utf8) { return txt_from_utf8(utf8); };
    PaymentForm form;
    form.form_id = source.form_id;
    form.bot_id = source.bot_id;
    form.provider_id = source.provider_id;
    form.can_save_credentials = source.can_save_credentials;
    form.password_missing = source.password_missing;
    form.invoice_flags = source.invoice_flags;
    form.title = text(source.title);
    form.description = text(source.description);
    form.currency = source.currency;
    form.max_tip = source.max_tip_amount;
    form.terms_url = source.terms_url;
    form.url = source.url;
    form.processor = {source.native_provider, source.native_params, source.test};
    form.bot_name = text(source.bot_name);
    form.provider_name = text(source.provider_name);
    for (const auto& [label, amount] : source.prices)
        form.prices.push_back({text(label), amount});
    for (const auto& [url, title] : source.methods)
        form.methods.push_back({url, text(title)});
    for (const auto& [id, title] : source.saved_cards)
        form.saved_cards.push_back({id, text(title)});
    return form;
}

void load_balance(WorkerMsg&) {
    const auto balance = api_payments_get_stars_status(main_connection(), StarsCurrency::stars);
    if (!balance.ok())
        return post_failure(Step::balance, balance);
    const PurchaseSwitches switches = api_help_get_app_config(main_connection()).value;
    const std::string text = format_text("%d %d %d", balance.value, switches.premium_purchase_blocked,
                                         switches.stars_spend_topup_invoice_disabled);
    worker_post_event(WCMD_SEND_PAYMENT, {.a = Step::balance, .text = text});
}

void list_topup_options(WorkerMsg&) {
    const auto options = api_payments_get_stars_topup_options(main_connection(), StarsTopupList::most_options);
    if (!options.ok())
        return post_failure(Step::topup_options, options);
    StarsTopupList list;
    for (const TopupOption& option : options.value)
        list.options.push_back({option.stars, option.amount, option.extended, option.currency});
    worker_post_event(WCMD_SEND_PAYMENT, {.a = Step::topup_options, .data = attach(std::move(list))});
}

void load_form(WorkerMsg& command) {
    const auto form =
        api_payments_get_payment_form_invoice(main_connection(), invoice_of(*command.data.get<StarsTopupOption>()));
    if (worker_report_failure("getPaymentForm(Sterne)", form))
        return post_failure(Step::load_form, form);
    worker_post_event(WCMD_SEND_PAYMENT, {.a = Step::load_form, .data = attach(record_of(form.value))});
}

void tokenize(WorkerMsg& command) {
    const CardToken token = worker_tokenize_card(*command.data.take<CardTokenRequest>());
    if (token.error.empty())
        return worker_post_event(WCMD_SEND_PAYMENT,
                                 {.a = Step::tokenize, .b = token.source, .text = token.text.reveal()});
    worker_report("Kartentoken (%lu): %s", token.source, token.error);
    worker_post_event(WCMD_SEND_PAYMENT,
                      {.a = Step::tokenize, .b = token.source, .rc = card_token_failed, .text = token.error});
}

void pay(WorkerMsg& command) {
    const auto request = command.data.take<PaymentSendRequest>();
    const CardCredentials credentials{request->credentials.reveal(), request->save_credentials, request->saved_card_id,
                                      request->tmp_password};
    const auto result =
        api_payments_send_payment_form(main_connection(), invoice_of(request->option), request->form_id, credentials);
    if (result.rc != API_VERIFICATION_NEEDED && worker_report_failure("sendPaymentForm", result))
        return post_failure(Step::pay, result);
    worker_post_event(WCMD_SEND_PAYMENT, {.a = Step::pay, .rc = result.rc, .text = result.value});
}

void get_tmp_password(WorkerMsg& command) {
    const auto proof = worker_prove_password(command.text);
    if (!proof.ok())
        return post_failure(Step::tmp_password, proof);
    const auto password =
        api_account_get_tmp_password(main_connection(), proof.value, tmp_password_seconds, tmp_password_size_max);
    if (!password.ok())
        return post_failure(Step::tmp_password, password);

    std::string digits = to_hex(password.value);
    std::transform(digits.begin(), digits.end(), digits.begin(), [](char digit) { return to_upper(digit); });
    worker_post_event(WCMD_SEND_PAYMENT, {.a = Step::tmp_password, .text = digits});
    wipe(digits);
}

struct StepHandler {
    Step step;
    void (*run)(WorkerMsg&);
    bool needs_record = false;
};

constexpr StepHandler step_handlers[] = {
    {Step::balance, load_balance},
    {Step::topup_options, list_topup_options},
    {Step::load_form, load_form, true},
    {Step::tokenize, tokenize, true},
    {Step::pay, pay, true},
    {Step::tmp_password, get_tmp_password},
};

void wk_pay_send_form(WorkerMsg& command) {
    for (const auto& [step, run, needs_record] : step_handlers) {
        if (step == static_cast<Step>(command.a) && (command.data || !needs_record))
            return worker_connected() ? run(command) : post_failure(step, API_ERR_TRANSPORT);
    }
}

void clear_saved_info(WorkerMsg& command) {
    const ApiStatus status =
        worker_connected() ? api_payments_clear_saved_info(main_connection(), command.a) : API_ERR_TRANSPORT;
    worker_report_failure("clearSavedInfo", status);
    worker_post_event(WCMD_CLEAR_SAVED_INFO, {.a = command.a, .rc = status.rc, .text = status.error});
}

} // namespace

void register_card_payment(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEND_PAYMENT, wk_pay_send_form);
    registry.on_command(WCMD_CLEAR_SAVED_INFO, clear_saved_info);
}
