#include "worker/payments/card_tokens.h"

#include "base/ascii.h"
#include "base/format.h"
#include "mtproto/https.h"
#include "mtproto/json.h"
#include "worker/login/password.h"
#include "worker/text/formats.h"

#include <algorithm>

namespace {

using Source = CardTokenSource;

constexpr size_t answer_size_max = 16'384;
constexpr size_t key_size_max = 199;
constexpr size_t token_literal_size_max = 175;
constexpr size_t brand_size_max = 47;
constexpr size_t host_size_max = 127;
constexpr size_t shown_digit_count = 4;
constexpr int32_t http_ok = 200;

constexpr std::string_view stripe_path = "/v1/tokens";
constexpr std::string_view smart_glocal_path = "/cds/v1/tokenize/card";

constexpr char invalid_configuration[] = "InvalidConfiguration";
constexpr char invalid_token_json[] = "InvalidTokenJson";
constexpr char generic_error[] = "GenericError";
constexpr char request_error[] = "RequestError";

constexpr std::pair<std::string_view, std::string_view> stripe_card_errors[] = {
    {"incorrect_number", "IncorrectNumber"},
    {"invalid_number", "InvalidNumber"},
    {"invalid_expiry_month", "InvalidExpiryMonth"},
    {"invalid_expiry_year", "InvalidExpiryYear"},
    {"invalid_cvc", "InvalidCVC"},
    {"expired_card", "ExpiredCard"},
    {"incorrect_cvc", "IncorrectCVC"},
    {"card_declined", "CardDeclined"},
    {"processing_error", "ProcessingError"},
};

constexpr std::string_view stripe_brands[] = {"american express", "diners club", "discover", "jcb",
                                              "mastercard",       "visa"};

// Secrets are escaped a character at a time, so that no ordinary string ever holds one.

void append(SecretBytes& text, std::string_view piece) {
    text.insert(text.end(), piece.begin(), piece.end());
}

void append_json_string(SecretBytes& json, std::string_view value) {
    json.push_back('"');
    for (const char& c : value) {
        const std::string literal = json_write_string({&c, 1});
        append(json, literal.substr(1, literal.size() - 2));
    }
    json.push_back('"');
}

/// Leaves an empty value out.
void worker_form_add_field(SecretBytes& body, std::string_view name, std::string_view value) {
    if (value.empty())
        return;
    append(body, format_text("%s%s=", body.empty() ? "" : "&", worker_percent_encode(name)));
    for (const char& c : value)
        append(body, worker_percent_encode({&c, 1}));
}

SecretText secret_at(std::string_view json, std::string_view path) {
    JsonValue value = json_get(json, path);
    SecretText secret(value.text);
    wipe(value.text);
    return secret;
}

bool has_control(std::string_view text) {
    return std::any_of(text.begin(), text.end(), is_control);
}

/// The key under which the merchant is known to the processor, if it is fit for a header line.
std::optional<std::string> merchant_key(const CardProcessor& processor, std::string_view name) {
    const std::string key = json_get(processor.parameters, name).text;
    if (key.empty() || key.size() > key_size_max || has_control(key))
        return std::nullopt;
    return key;
}

/// How a processor's token is wrapped for the service.
struct CredentialsForm {
    Source source;
    std::string_view before_token;
    std::string_view after_token;
};

constexpr CredentialsForm stripe_credentials{Source::stripe, R"({"type":"card","id":)", "}"};
constexpr CredentialsForm smart_glocal_credentials{Source::smart_glocal, R"({"token":)", R"(,"type":"card"})"};

CardToken granted(const CredentialsForm& form, const SecretText& token, std::string_view brand,
                  std::string_view last_digits) {
    SecretBytes literal;
    append_json_string(literal, token.reveal());
    if (token.empty() || literal.size() > token_literal_size_max)
        return {form.source, invalid_token_json};
    SecretBytes text;
    for (const std::string_view piece : {form.before_token, text_of(literal), form.after_token})
        append(text, piece);
    append(text, format_text("\n%s *%s", brand.substr(0, brand_size_max), last_digits.substr(0, shown_digit_count)));
    return {.source = form.source, .text = SecretText(text_of(text))};
}

CardToken post_card(HttpRequest request, CardToken (*read)(const HttpAnswer&)) {
    request.method = "POST";
    request.answer_max = answer_size_max;
    auto answer = http_request(request);
    if (!answer)
        return {Source::transport, request_error};
    CardToken token = read(*answer);
    wipe(answer->body);
    return token;
}

// Stripe

std::string stripe_error_name(std::string_view json, const std::string& type) {
    if (!json_get(json, "error.message").found() || type.empty() || type == "api_error"
        || type == "invalid_request_error")
        return generic_error;
    if (type != "card_error")
        return type;
    const std::string code = json_get(json, "error.code").text;
    for (const auto& [known, name] : stripe_card_errors) {
        if (known == code)
            return std::string(name);
    }
    return code.empty() ? generic_error : code;
}

CardToken read_stripe_answer(const HttpAnswer& answer) {
    if (const JsonValue type = json_get(answer.body, "error.type"); type.found())
        return {Source::stripe, stripe_error_name(answer.body, type.text)};
    if (answer.status != http_ok)
        return {Source::transport, format_text("%s%ld", request_error, answer.status)};

    const std::string brand = to_lower(json_get(answer.body, "card.brand").text);
    const bool is_known = std::count(std::begin(stripe_brands), std::end(stripe_brands), brand) != 0;
    return granted(stripe_credentials, secret_at(answer.body, "id"), is_known ? brand : "unknown",
                   json_get(answer.body, "card.last4").text);
}

CardToken tokenize_at_stripe(const CardTokenRequest& card) {
    const auto key = merchant_key(card.processor, "publishable_key");
    if (!key)
        return {Source::stripe, invalid_configuration};

    SecretBytes body;
    worker_form_add_field(body, "card[address_country]", card.country);
    worker_form_add_field(body, "card[address_zip]", worker_latin1_to_utf8(card.postal_code.reveal()).reveal());
    worker_form_add_field(body, "card[cvc]", card.security_code.reveal());
    worker_form_add_field(body, "card[exp_month]", format_text("%u", card.expiry_month));
    worker_form_add_field(body, "card[exp_year]", format_text("%u", card.expiry_year));
    worker_form_add_field(body, "card[name]", worker_latin1_to_utf8(card.holder.reveal()).reveal());
    worker_form_add_field(body, "card[number]", card.number.reveal());
    const std::vector<HttpHeader> headers{
        {"X-Stripe-User-Agent", R"({"lang":"objective-c","bindings_version":"9.1.0"})"},
        {"Stripe-Version", "2015-10-12"},
        {"Authorization", "Bearer " + *key},
        {"Content-Type", "application/x-www-form-urlencoded"},
    };
    return post_card(
        {.server = service_settings().stripe_host, .path = stripe_path, .headers = headers, .body = text_of(body)},
        read_stripe_answer);
}

// Smart Glocal

struct SplitUrl {
    std::string_view host;
    std::string_view path;
};

std::optional<SplitUrl> worker_url_split(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme))
        return std::nullopt;
    url.remove_prefix(scheme.size());
    const std::string_view host = url.substr(0, url.find('/'));
    if (host.empty() || host.size() > host_size_max)
        return std::nullopt;
    return SplitUrl{host, url.substr(host.size())};
}

bool is_in_domain(std::string_view host, std::string_view domain) {
    return host.size() > domain.size() && host.ends_with(domain) && !contains(host, ":") && !contains(host, "@");
}

std::string_view last_digits_of(std::string_view masked_number) {
    if (masked_number.size() < shown_digit_count)
        return {};
    const std::string_view last = masked_number.substr(masked_number.size() - shown_digit_count);
    return std::all_of(last.begin(), last.end(), is_digit) ? last : std::string_view{};
}

CardToken read_smart_glocal_answer(const HttpAnswer& answer) {
    const auto text_at = [&](std::string_view path) { return json_get(answer.body, path).text; };
    if (text_at("status") == "ok")
        return granted(smart_glocal_credentials, secret_at(answer.body, "data.token"),
                       to_lower(text_at("data.info.card_type")),
                       last_digits_of(text_at("data.info.masked_card_number")));

    const std::string code = text_at("error.code");
    if (!code.empty() && !text_at("error.description").empty())
        return {Source::smart_glocal, code};
    if (answer.status == http_ok)
        return {Source::smart_glocal, generic_error};
    return {code.empty() ? Source::transport : Source::smart_glocal, request_error};
}

CardToken tokenize_at_smart_glocal(const CardTokenRequest& card) {
    const auto key = merchant_key(card.processor, "public_token");
    if (!key)
        return {Source::smart_glocal, invalid_configuration};

    SecretBytes body;
    append(body, R"({"card":{"number":)");
    append_json_string(body, card.number.reveal());
    append(body, format_text(R"(,"expiration_month":"%02u","expiration_year":"%02u","security_code":)",
                             card.expiry_month, card.expiry_year % 100));
    append_json_string(body, card.security_code.reveal());
    append(body, "}}");
    return post_card({.server = worker_smart_glocal_server(card.processor),
                      .path = smart_glocal_path,
                      .headers = {{"Content-Type", "application/json"}, {"X-PUBLIC-TOKEN", *key}},
                      .body = text_of(body)},
                     read_smart_glocal_answer);
}

} // namespace

CardToken worker_tokenize_card(const CardTokenRequest& card) {
    if (card.processor.name == "stripe")
        return tokenize_at_stripe(card);
    if (card.processor.name == "smartglocal")
        return tokenize_at_smart_glocal(card);
    return {Source::stripe, invalid_configuration};
}

Endpoint worker_smart_glocal_server(const CardProcessor& processor) {
    const ServiceSettings& settings = service_settings();
    const std::string url = json_get(processor.parameters, "tokenize_url").text;
    const auto named = worker_url_split(url);
    if (named && named->path == smart_glocal_path && is_in_domain(named->host, settings.smartglocal_domain))
        return {std::string(named->host)};
    return processor.test ? settings.smartglocal_test_host : settings.smartglocal_host;
}
