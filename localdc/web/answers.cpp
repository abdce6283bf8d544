// What the stand-ins answer. Place search answers in the form of a common open search service; the tokeniser
// takes the form-encoded card of the processor the local invoices name, and the JSON one of the other.

#include "localdc/web/stand_ins.h"

#include "localdc/codec/json.h"
#include "localdc/mtproto/crypto.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <map>

namespace localdc {
namespace {

struct Place {
    // Coordinates are text because the answer gives them as text, digits unchanged.
    std::string_view latitude;
    std::string_view longitude;
    std::string_view name;
    std::string_view address;
};

// Results come in this order. "berlin" is found in the first three entries, so with a limit of 2
// the answer has Brandenburger Tor and Alexanderplatz, but not the city.
constexpr Place gazetteer[] = {
    {"52.5163", "13.3777", "Brandenburger Tor", "Pariser Platz, Mitte, Berlin, Deutschland"},
    {"52.5219", "13.4132", "Alexanderplatz", "Mitte, Berlin, Deutschland"},
    {"52.5200", "13.4050", "Berlin", "Deutschland"},
    {"53.5511", "9.9937", "Hamburg", "Deutschland"},
    {"48.1374", "11.5755", "München", "Bayern, Deutschland"},
    {"47.5460", "9.6829", "Lindau", "Bodensee, Bayern, Deutschland"},
    {"47.4245", "10.9853", "Zugspitze", "Wetterstein, Bayern, Deutschland"},
    {"48.2082", "16.3738", "Wien", "Österreich"},
    {"47.3769", "8.5417", "Zürich", "Schweiz"},
    {"48.8584", "2.2945", "Eiffelturm", "Avenue Gustave Eiffel, Paris, Frankreich"},
    {"48.8566", "2.3522", "Paris", "Île-de-France, Frankreich"},
    {"51.5072", "-0.1276", "London", "England, Vereinigtes Königreich"},
    {"52.3676", "4.9041", "Amsterdam", "Nordholland, Niederlande"},
    {"59.3293", "18.0686", "Stockholm", "Schweden"},
    {"40.7128", "-74.0060", "New York", "Vereinigte Staaten"},
    {"-33.8568", "151.2153", "Sydney Opera House", "Bennelong Point, Sydney, Australien"},
};

constexpr size_t most_places_default = 10;

// Changes A to Z alone and leaves the bytes of letters such as "Ü" as they are. The length stays
// the same, and `header_value` relies on that.
std::string lowered(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return lower;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percent_decoded(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // In form encoding a plus sign stands for a space.
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0
                   && hex_value(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. An escape that is cut short or has no hex
            // digits is kept as it stands, so "100%" stays "100%".
            decoded += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

/// The fields of "a=1&b=2", decoded.
std::map<std::string, std::string> form_fields(std::string_view form) {
    std::map<std::string, std::string> fields;
    while (!form.empty()) {
        // Split before decoding, so that an encoded "&" or "=" inside a value does not divide it.
        const std::string_view field = form.substr(0, form.find('&'));
        // The last field has no "&" after it, and the minimum keeps the step from going past the
        // end.
        form.remove_prefix(std::min(form.size(), field.size() + 1));
        const size_t equals = field.find('=');
        // A field without "=" is dropped, and of two with the same name the later one counts.
        if (equals != field.npos)
            fields[percent_decoded(field.substr(0, equals))] = percent_decoded(field.substr(equals + 1));
    }
    return fields;
}

// Returns -1 for whatever is not a number as a whole, such as "", "12a" or "+5". A number too
// large for int leaves `value` untouched and so gives -1 as well.
int number_in(std::string_view text) {
    int value = -1;
    if (text.empty() || std::from_chars(text.begin(), text.end(), value).ptr != text.end())
        return -1;
    return value;
}

WebAnswer search_places(std::string_view query_text) {
    const auto query = form_fields(query_text);
    const std::string wanted = lowered(query.contains("q") ? query.at("q") : "");
    const int limit = query.contains("limit") ? number_in(query.at("limit")) : -1;
    // A limit that is missing, unreadable, zero or negative means the default.
    const size_t most = limit > 0 ? static_cast<size_t>(limit) : most_places_default;
    Json found = Json::array();
    for (const Place& place : gazetteer) {
        // The search covers the address too, so "schweiz" finds Zürich.
        const std::string display_name = std::string(place.name) + ", " + std::string(place.address);
        // An empty query finds nothing rather than everything. Once `most` places are found, the
        // rest are passed over.
        if (wanted.empty() || lowered(display_name).find(wanted) == std::string::npos || found.size() == most)
            continue;
        found.push_back({{"lat", place.latitude},
                         {"lon", place.longitude},
                         {"name", place.name},
                         {"display_name", display_name},
                         {"category", "place"}});
    }
    return {200, found.dump()};
}

// Cards

struct Card {
    std::string number;
    int month = 0;
    int year = 0; ///< four digits
    std::string security_code;
};

/// What the test mode of a processor does with its test numbers; other sound numbers are declined.
enum class Outcome { granted, declined, wrong_code, expired };

// These outcomes count only after the other checks of `card_fault`: the number for an expired
// card, sent with a year gone by, gives "invalid_expiry_year" and not "expired_card".
constexpr std::pair<std::string_view, Outcome> test_cards[] = {
    {"4242424242424242", Outcome::granted},    {"4000056655665556", Outcome::granted},
    {"5555555555554444", Outcome::granted},    {"378282246310005", Outcome::granted},
    {"4000000000000002", Outcome::declined},   {"4000000000009995", Outcome::declined},
    {"4000000000000127", Outcome::wrong_code}, {"4000000000000069", Outcome::expired},
};

// Expects digits only, which `card_fault` makes sure of first.
bool passes_luhn(std::string_view digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        int digit = digits[digits.size() - 1 - i] - '0';
        // Counted from the right, every second digit is doubled, and 9 is taken off a result of
        // two digits: 7 becomes 14, then 5. For "18" the sum is 8 + 2 = 10, which passes.
        if (i % 2 == 1 && (digit *= 2) > 9)
            digit -= 9;
        sum += digit;
    }
    return sum % 10 == 0;
}

std::string_view brand_of(std::string_view number) {
    if (number.starts_with('4'))
        return "Visa";
    if (number.starts_with("34") || number.starts_with("37"))
        return "American Express";
    // A number too short for its prefix gives -1, which lies in neither range.
    const int two = number.size() >= 2 ? number_in(number.substr(0, 2)) : -1;
    const int four = number.size() >= 4 ? number_in(number.substr(0, 4)) : -1;
    if ((two >= 51 && two <= 55) || (four >= 2221 && four <= 2720))
        return "MasterCard";
    return "Unknown";
}

/// The processor's error code for what is wrong with the card, or nothing.
std::optional<std::string_view> card_fault(const Card& card, int64_t now) {
    // True for an empty number as well, which the check of the length then refuses.
    const bool all_digits = std::ranges::all_of(card.number, [](char c) { return c >= '0' && c <= '9'; });
    if (!all_digits || card.number.size() < 13 || card.number.size() > 19)
        return "invalid_number";
    if (!passes_luhn(card.number))
        return "incorrect_number";
    if (card.month < 1 || card.month > 12)
        return "invalid_expiry_month";
    const time_t seconds = static_cast<time_t>(now);
    std::tm today{};
    // The month is taken in UTC. The `_r` form writes into our own struct instead of one shared
    // between threads.
    gmtime_r(&seconds, &today);
    const int this_year = today.tm_year + 1900;
    // A card is good to the end of its month. With `tm_mon` at 4, which is May, month 5 of this
    // year passes and month 4 does not. A year that could not be read is -1 and fails here too.
    if (card.year < this_year || card.year > this_year + 50
        || (card.year == this_year && card.month < today.tm_mon + 1))
        return "invalid_expiry_year";
    // The brand decides the length: 378282246310005 begins with 37, so it needs four digits.
    const size_t code_size = brand_of(card.number) == "American Express" ? 4 : 3;
    const bool code_digits = std::ranges::all_of(card.security_code, [](char c) { return c >= '0' && c <= '9'; });
    if (card.security_code.size() != code_size || !code_digits)
        return "invalid_cvc";
    const auto* test = std::ranges::find(test_cards, card.number, &std::pair<std::string_view, Outcome>::first);
    // A number that is sound but not in the table is declined.
    switch (test == std::end(test_cards) ? Outcome::declined : test->second) {
    case Outcome::granted:
        return std::nullopt;
    case Outcome::declined:
        return "card_declined";
    case Outcome::wrong_code:
        return "incorrect_cvc";
    case Outcome::expired:
        return "expired_card";
    }
    // Not reached for the four outcomes above; it gives the function a result on every path.
    return "card_declined";
}

constexpr std::pair<std::string_view, std::string_view> fault_texts[] = {
    {"invalid_number", "The card number is not a valid credit card number."},
    {"incorrect_number", "The card number is incorrect."},
    {"invalid_expiry_month", "The card's expiration month is invalid."},
    {"invalid_expiry_year", "The card's expiration year is invalid."},
    {"invalid_cvc", "The card's security code is invalid."},
    {"card_declined", "The card was declined."},
    {"incorrect_cvc", "The card's security code is incorrect."},
    {"expired_card", "The card has expired."},
};

std::string_view text_of_fault(std::string_view code) {
    const auto* known = std::ranges::find(fault_texts, code, &std::pair<std::string_view, std::string_view>::first);
    // A code without a text of its own gets the general refusal.
    return known == std::end(fault_texts) ? "The card was declined." : known->second;
}

std::string new_token() {
    return "tok_localdc_" + to_hex(random_bytes(12));
}

// Finds a header whatever the case of its name; the value keeps its case. An absent header and an
// empty one both give an empty view. The result points into `head` and lives no longer than that.
std::string_view header_value(std::string_view head, std::string_view name) {
    const std::string lower_head = lowered(head);
    // The line break in front ties the match to the start of a line, so neither the request line
    // nor the middle of another header can match.
    const size_t at = lower_head.find("\r\n" + lowered(name) + ":");
    if (at == std::string::npos)
        return {};
    // The position found in the lowered copy holds for `head` too. The 3 covers the line break and
    // the colon: for X-PUBLIC-TOKEN, with 14 characters, 17 are skipped.
    std::string_view value = head.substr(at + name.size() + 3);
    value = value.substr(0, value.find("\r\n"));
    while (value.starts_with(' '))
        value.remove_prefix(1);
    return value;
}

WebAnswer form_card_error(std::string_view type, std::string_view code, std::string_view message, int status) {
    Json error = {{"type", type}, {"message", message}};
    // An error that is not about the card has no code, and the field is then left out.
    if (!code.empty())
        error["code"] = code;
    return {status, Json{{"error", error}}.dump()};
}

/// A publishable key of the test mode must come with the card.
WebAnswer tokenize_form_card(std::string_view head, std::string_view body, int64_t now) {
    if (!header_value(head, "Authorization").starts_with("Bearer pk_test_"))
        return form_card_error("invalid_request_error", "", "Only test keys are taken here.", 401);
    const auto fields = form_fields(body);
    // A missing field reads as empty, which `card_fault` then reports like a wrong one.
    const auto field = [&](const std::string& name) { return fields.contains(name) ? fields.at(name) : ""; };
    // The year is taken as given, so it needs four digits here: "31" would be the year 31 and be
    // refused.
    const Card card{field("card[number]"), number_in(field("card[exp_month]")), number_in(field("card[exp_year]")),
                    field("card[cvc]")};
    if (const auto fault = card_fault(card, now))
        return form_card_error("card_error", *fault, text_of_fault(*fault), 402);
    // `card_fault` has let the number pass, so it has at least 13 digits.
    const std::string last4 = card.number.substr(card.number.size() - 4);
    return {
        200,
        Json{{"id", new_token()},
             {"object", "token"},
             {"type", "card"},
             {"livemode", false},
             {"card",
              {{"brand", brand_of(card.number)}, {"last4", last4}, {"exp_month", card.month}, {"exp_year", card.year}}}}
            .dump()};
}

WebAnswer tokenize_json_card(std::string_view head, std::string_view body, int64_t now) {
    const auto refused = [](std::string_view code, std::string_view description, int status) {
        return WebAnswer{status,
                         Json{{"status", "error"}, {"error", {{"code", code}, {"description", description}}}}.dump()};
    };
    if (header_value(head, "X-PUBLIC-TOKEN").empty())
        return refused("invalid_public_token", "A public token is needed.", 401);
    // Broken JSON gives a discarded value instead of an exception. That is no object, so the card
    // stays empty and is refused as "invalid_number".
    const Json request = Json::parse(body, nullptr, false);
    const Json given = request.is_object() ? request.value("card", Json::object()) : Json::object();
    const auto text = [&](const char* name) {
        // Only strings count: a month sent as the number 5 reads as missing.
        return given.is_object() && given.contains(name) && given[name].is_string() ? given[name].get<std::string>()
                                                                                    : std::string();
    };
    const int year = number_in(text("expiration_year"));
    // Two digits are taken as a year of this century: "31" becomes 2031, while "2031" and the -1
    // of an unreadable year stay as they are.
    const Card card{text("number"), number_in(text("expiration_month")), year >= 0 && year < 100 ? 2000 + year : year,
                    text("security_code")};
    if (const auto fault = card_fault(card, now))
        return refused(*fault, text_of_fault(*fault), 422);
    // Shows the first six and last four digits: 4242424242424242 becomes 424242******4242. With at
    // least 13 digits, the number of stars cannot fall below 3.
    const std::string masked = card.number.substr(0, 6) + std::string(card.number.size() - 10, '*')
                               + card.number.substr(card.number.size() - 4);
    return {200, Json{{"status", "ok"},
                      {"data",
                       {{"token", new_token()},
                        {"info", {{"card_type", lowered(brand_of(card.number))}, {"masked_card_number", masked}}}}}}
                     .dump()};
}

} // namespace

// Takes the whole text of a request. For "GET /search?q=wien HTTP/1.1" the method is "GET", the
// path "/search" and the query "q=wien".
WebAnswer web_answer(std::string_view request, int64_t now) {
    const size_t head_end = request.find("\r\n\r\n");
    const std::string_view head = request.substr(0, head_end);
    // Without a blank line the whole text is the head, and the body is empty.
    const std::string_view body = head_end == request.npos ? std::string_view{} : request.substr(head_end + 4);
    const std::string_view line = head.substr(0, head.find("\r\n"));
    // With no space in the line, npos + 1 wraps round to 0. Method and target are then both the
    // whole line, which matches nothing below and gives 404.
    const size_t path_at = line.find(' ') + 1;
    const std::string_view method = line.substr(0, path_at - 1);
    const std::string_view target = line.substr(path_at, line.find(' ', path_at) - path_at);
    const std::string_view path = target.substr(0, target.find('?'));
    // The path is shorter than the target only when there is a "?", which the 1 skips.
    const std::string_view query = path.size() < target.size() ? target.substr(path.size() + 1) : std::string_view{};

    if (method == "GET" && path == "/search")
        return search_places(query);
    if (method == "POST" && path == "/v1/tokens")
        return tokenize_form_card(head, body, now);
    if (method == "POST" && path == "/cds/v1/tokenize/card")
        return tokenize_json_card(head, body, now);
    // Also the answer to a known path with another method, such as a GET of "/v1/tokens".
    return {404, R"({"error":"not found"})"};
}

} // namespace localdc
