#include "api/payments.h"

#include "api/call.h"
#include "mtproto/update_intake.h"

namespace {

constexpr size_t most_prices = 8;
constexpr size_t most_methods = 4;
constexpr size_t most_saved_cards = 4;

constexpr std::string_view stars_code = "XTR";
constexpr std::string_view ton_code = "TON";

constexpr Expected gift_answer(uint32_t ctor) {
    return {.ctor = ctor, .otherwise = API_ERR_PARSE, .unreadable = API_ERR_PARSE};
}

constexpr Expected payment_answer(uint32_t ctor, uint32_t or_ctor = 0) {
    return {.ctor = ctor, .or_ctor = or_ctor, .otherwise = API_ERR_MALFORMED};
}

ApiValue<CountedGiftPage> read_gift_page(const RpcAnswer& answer, uint32_t ctor, GiftVectorKind kind) {
    ApiResult result = API_ERR_PARSE;
    auto page = read_answer(answer, gift_answer(ctor), [&](TlObject& list) {
        CountedGiftPage read;
        const uint32_t flags = list.flags();
        read.total = list.i32(TlField::count);
        if (list.seek(TlField::gifts))
            result = tl_read_gift_vector(list.reader(), flags, kind, read, gift_page_size);
        return read;
    });
    // The gifts before one that does not decode are still a page.
    if (page.ok() || page.rc == API_ERR_PARSE)
        page.rc = result;
    return page;
}

CardForm::Price decode_price(TlReader& reader) {
    TlObject price{reader, TlType::LabeledPrice};
    return {std::string(price.string(TlField::label)), price.i64(TlField::amount)};
}

CardForm::Method decode_method(TlReader& reader) {
    TlObject method{reader, TlType::PaymentFormMethod};
    return {std::string(method.string(TlField::url)), std::string(method.string(TlField::title))};
}

CardForm::SavedCard decode_saved_card(TlReader& reader) {
    TlObject card{reader, TlType::PaymentSavedCredentials};
    return {std::string(card.string(TlField::id)), std::string(card.string(TlField::title))};
}

TopupOption decode_topup_option(TlReader& reader) {
    TlObject source{reader, TlType::StarsTopupOption};
    TopupOption option;
    option.extended = source.has(TlField::extended);
    option.stars = source.i64(TlField::stars);
    option.currency = source.string(TlField::currency);
    option.amount = source.i64(TlField::amount);
    return option;
}

void read_invoice(TlObject invoice, CardForm& form) {
    form.invoice_flags = invoice.flags();
    form.test = invoice.has(TlField::test);
    form.currency = invoice.string(TlField::currency);
    form.prices = invoice.list(TlField::prices, decode_price, most_prices);
    form.max_tip_amount = invoice.i64(TlField::max_tip_amount);
    form.terms_url = invoice.string(TlField::terms_url);
}

/// Takes a copy of the reader, as the form is good without the names.
void read_names(TlReader users, CardForm& form) {
    for (const TlUser& user : tl_decode_vector(users, tl_decode_user)) {
        if (static_cast<int64_t>(user.id) == form.bot_id)
            form.bot_name = rpc_payment_name_text(user).str();
        if (static_cast<int64_t>(user.id) == form.provider_id)
            form.provider_name = rpc_payment_name_text(user).str();
    }
}

CardForm read_card_form(TlObject& answer) {
    CardForm form;
    form.can_save_credentials = answer.has(TlField::can_save_credentials);
    form.password_missing = answer.has(TlField::password_missing);
    form.form_id = answer.i64(TlField::form_id);
    form.bot_id = answer.i64(TlField::bot_id);
    form.title = answer.string(TlField::title);
    form.description = answer.string(TlField::description);
    read_invoice(answer.object(TlField::invoice), form);
    form.provider_id = answer.i64(TlField::provider_id);
    form.url = answer.string(TlField::url);
    form.native_provider = answer.string(TlField::native_provider);
    form.native_params = answer.object(TlField::native_params).string(TlField::data);
    form.methods = answer.list(TlField::additional_methods, decode_method, most_methods);
    form.saved_cards = answer.list(TlField::saved_credentials, decode_saved_card, most_saved_cards);
    if (answer.seek(TlField::users))
        read_names(answer.reader(), form);
    return form;
}

ApiValue<std::string> invoke_payment(MtpConnection& connection, const TlWriter& request) {
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (answer.ctor == tl_id::payments_payment_result && answer.fields().remaining() >= sizeof(uint32_t)) {
        rpc_handle_updates(connection, answer.fields().rest());
        return API_OK;
    }
    auto url = read_answer(answer, payment_answer(tl_id::payments_payment_verification_needed),
                           [](TlObject& needed) { return std::string(needed.string(TlField::url)); });
    if (url.ok())
        url.rc = API_VERIFICATION_NEEDED;
    return url;
}

void write_credentials(TlWriter& request, const CardCredentials& card) {
    if (!card.saved_card_id.empty()) {
        request.u32(tl_id::input_payment_credentials_saved).string(card.saved_card_id).bytes(card.tmp_password);
        return;
    }
    request.u32(tl_id::input_payment_credentials).u32(tl_bit_if(card.save, tl_flag::input_payment_credentials::save));
    request.u32(tl_id::data_json).string(card.token_json);
}

} // namespace

ApiValue<std::vector<TlStarGift>> api_payments_get_star_gifts(MtpConnection& connection, size_t capacity) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::payments_get_star_gifts}.i32(no_hash));
    auto catalogue = read_answer(answer, gift_answer(tl_id::payments_star_gifts), [&](TlObject& list) {
        std::vector<TlStarGift> resold;
        for (TlGift& gift : list.list(TlField::gifts, tl_decode_star_gift)) {
            if (gift.kind == TlGiftKind::regular && gift.regular.availability_resale > 0 && resold.size() < capacity)
                resold.push_back(std::move(gift.regular));
        }
        return resold;
    });
    // The gifts before one that does not decode are still a catalogue.
    if (!catalogue.value.empty())
        catalogue.rc = API_OK;
    return catalogue;
}

ApiValue<CountedGiftPage> api_payments_get_saved_star_gifts(MtpConnection& connection, std::string_view offset) {
    namespace bit = tl_flag::payments_get_saved_star_gifts;
    TlWriter request{tl_id::payments_get_saved_star_gifts};
    request.u32(bit::exclude_unlimited | bit::exclude_upgradable | bit::exclude_unupgradable);
    request.u32(tl_id::input_peer_self).string(offset).i32(gift_page_size);
    return read_gift_page(rpc_invoke(connection, request), tl_id::payments_saved_star_gifts,
                          GiftVectorKind::saved_gifts);
}

ApiValue<CountedGiftPage> api_payments_get_resale_star_gifts(MtpConnection& connection, uint64_t gift_id,
                                                             std::string_view offset) {
    namespace bit = tl_flag::payments_get_resale_star_gifts;
    TlWriter request{tl_id::payments_get_resale_star_gifts};
    request.u32(bit::attributes_hash | bit::sort_by_price).i64(no_hash).u64(gift_id).string(offset).i32(gift_page_size);
    return read_gift_page(rpc_invoke(connection, request), tl_id::payments_resale_star_gifts,
                          GiftVectorKind::star_gifts);
}

ApiValue<int64_t> api_payments_get_stars_status(MtpConnection& connection, StarsCurrency currency) {
    TlWriter request{tl_id::payments_get_stars_status};
    request.u32(tl_bit_if(currency == StarsCurrency::ton, tl_flag::payments_get_stars_status::ton));
    request.u32(tl_id::input_peer_self);
    return read_answer(rpc_invoke(connection, request), payment_answer(tl_id::payments_stars_status),
                       [](TlObject& status) { return status.read(TlField::balance, tl_decode_stars_amount).amount; });
}

ApiValue<StarsForm> api_payments_get_payment_form(MtpConnection& connection, const SlugInvoice& invoice) {
    TlWriter request{tl_id::payments_get_payment_form};
    tl_write_slug_invoice(request.u32(no_flags), invoice);
    const Expected expected =
        payment_answer(tl_id::payments_payment_form_star_gift, tl_id::payments_payment_form_stars);
    const auto answer = read_answer(rpc_invoke(connection, request), expected, [](TlObject& source) {
        CardForm form;
        form.form_id = source.i64(TlField::form_id);
        read_invoice(source.object(TlField::invoice), form);
        return form;
    });
    if (!answer.ok())
        return {answer, {}};

    const CardForm& form = answer.value;
    if (form.prices.empty())
        return API_ERR_MALFORMED;
    if (form.currency != stars_code && form.currency != ton_code)
        return API_ERR_UNEXPECTED;
    return StarsForm{form.form_id, form.prices.front().amount,
                     form.currency == ton_code ? StarsCurrency::ton : StarsCurrency::stars};
}

ApiValue<std::string> api_payments_send_stars_form(MtpConnection& connection, int64_t form_id,
                                                   const SlugInvoice& invoice) {
    TlWriter request{tl_id::payments_send_stars_form};
    tl_write_slug_invoice(request.i64(form_id), invoice);
    return invoke_payment(connection, request);
}

ApiValue<std::vector<TopupOption>> api_payments_get_stars_topup_options(MtpConnection& connection, size_t capacity) {
    return read_vector_answer(rpc_invoke(connection, TlWriter{tl_id::payments_get_stars_topup_options}),
                              payment_answer(tl_id::vector), decode_topup_option, capacity);
}

ApiValue<CardForm> api_payments_get_payment_form_invoice(MtpConnection& connection, const TopupOption& option) {
    TlWriter request{tl_id::payments_get_payment_form};
    tl_write_stars_topup_invoice(request.u32(no_flags), option.stars, option.currency, option.amount);
    return read_answer(rpc_invoke(connection, request), {tl_id::payments_payment_form}, read_card_form);
}

ApiValue<SecretBytes> api_account_get_tmp_password(MtpConnection& connection, const SrpCheck& check,
                                                   int32_t period_seconds, size_t size_max) {
    TlWriter request{tl_id::account_get_tmp_password};
    tl_write_check_password(request, &check);
    RpcAnswer answer = rpc_invoke(connection, request.i32(period_seconds));
    auto password = read_answer(answer, payment_answer(tl_id::account_tmp_password), [](TlObject& granted) {
        const ByteView bytes = granted.bytes(TlField::tmp_password);
        return SecretBytes(bytes.begin(), bytes.end());
    });
    wipe(answer.bytes);
    if (password.value.size() > size_max)
        return API_ERR_MALFORMED;
    return password;
}

ApiValue<std::string> api_payments_send_payment_form(MtpConnection& connection, const TopupOption& option,
                                                     int64_t form_id, const CardCredentials& credentials) {
    TlWriter request{tl_id::payments_send_payment_form};
    request.u32(no_flags).i64(form_id);
    tl_write_stars_topup_invoice(request, option.stars, option.currency, option.amount);
    write_credentials(request, credentials);
    return invoke_payment(connection, request);
}

ApiStatus api_payments_clear_saved_info(MtpConnection& connection, uint32_t selection) {
    namespace bit = tl_flag::payments_clear_saved_info;
    TlWriter request{tl_id::payments_clear_saved_info};
    request.u32(selection & (bit::credentials | bit::info));
    return rpc_invoke_bool_bytes(connection, request);
}
