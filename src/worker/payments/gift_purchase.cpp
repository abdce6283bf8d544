#include "api/payments.h"
#include "worker/payments/payments.h"
#include "worker/protocol/payments.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

constexpr size_t gift_message_size = 576;
constexpr int64_t unknown_balance = -1;

struct GiftOrder {
    std::string slug; ///< Empty for a gift that cannot be bought.
    bool in_ton = false;
    bool show_name = false;
    int64_t form_id = 0;
    std::string message;

    SlugInvoice invoice() const { return {slug, in_ton, show_name, message}; }
};

GiftOrder parse_order(GiftPaymentStep step, std::string_view text) {
    GiftOrder order;
    const int64_t id = worker_parse_i64(text);
    if (const TlUniqueStarGift* gift = wk_pay_find_gift(id); gift && id != 0)
        order.slug = gift->slug;
    order.in_ton = worker_parse_i64(text) != 0;
    order.show_name = worker_parse_i64(text) != 0;
    if (step == GiftPaymentStep::pay)
        order.form_id = worker_parse_i64(text);
    if (text.starts_with(' '))
        text.remove_prefix(1);
    order.message = txt_to_utf8(text, gift_message_size);
    return order;
}

// Each step gives the text of its answer.

ApiValue<std::string> load_form(const GiftOrder& order) {
    const auto form = api_payments_get_payment_form(main_connection(), order.invoice());
    if (worker_report_failure("getPaymentForm", form))
        return {form, {}};
    const auto balance = api_payments_get_stars_status(main_connection(), form.value.currency);
    return format_text("%d %d %d %d", form.value.form_id, form.value.price, form.value.currency,
                       balance.ok() ? balance.value : unknown_balance);
}

ApiValue<std::string> pay(const GiftOrder& order) {
    auto result = api_payments_send_stars_form(main_connection(), order.form_id, order.invoice());
    if (result.rc != API_VERIFICATION_NEEDED)
        worker_report_failure("sendStarsForm", result);
    return result;
}

ApiValue<std::string> load_balance(std::string_view text) {
    const StarsCurrency currency = worker_scan_i64(text) != 0 ? StarsCurrency::ton : StarsCurrency::stars;
    const auto balance = api_payments_get_stars_status(main_connection(), currency);
    return {balance, balance.ok() ? worker_i64_to_dec(balance.value) : ""};
}

ApiValue<std::string> take_step(GiftPaymentStep step, std::string_view text) {
    if (!worker_connected())
        return API_ERR_TRANSPORT;
    if (step == GiftPaymentStep::balance)
        return load_balance(text);
    const GiftOrder order = parse_order(step, text);
    if (order.slug.empty())
        return API_ERR_UNEXPECTED;
    return step == GiftPaymentStep::pay ? pay(order) : load_form(order);
}

void wk_pay_get_form(WorkerMsg& command) {
    const auto step = static_cast<GiftPaymentStep>(command.a);
    if (step < GiftPaymentStep::load_form || step > GiftPaymentStep::balance)
        return;
    const auto answer = take_step(step, command.text);
    worker_post_event(WCMD_PAYMENT_FORM,
                      {.a = step, .rc = answer.rc, .text = answer.value.empty() ? answer.error : answer.value});
}

} // namespace

void register_gift_purchase(WorkerRegistry& registry) {
    registry.on_command(WCMD_PAYMENT_FORM, wk_pay_get_form);
}
