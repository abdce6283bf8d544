/*
 * Feeds raw HTTP request text to web_answer() and checks the status and JSON body that come back,
 * with no socket involved. The helpers build the requests: get() for the place search, post() for
 * the two card tokenisers, and form_card() on top of post() for the form-encoded one. Both request
 * helpers pass the same fixed time, so expiry results do not change with the day the tests run.
 */
#include "localdc/codec/json.h"
#include "localdc/web/stand_ins.h"

#include <gtest/gtest.h>

namespace localdc {
namespace {

// Midnight UTC on 1 January 2030, which makes 1/2030 the earliest month still accepted and 12/2029
// already past.
constexpr int64_t new_year_2030 = 1'893'456'000;

// The target goes into the request line unchanged, so callers must percent-encode it themselves.
WebAnswer get(std::string_view target) {
    return web_answer("GET " + std::string(target) + " HTTP/1.1\r\nHost: localhost\r\n\r\n", new_year_2030);
}

// Each header passed in must end with its own CRLF, because Content-Length follows directly. The
// length counts bytes of the body, not characters.
WebAnswer post(std::string_view path, std::string_view headers, std::string_view body) {
    return web_answer("POST " + std::string(path) + " HTTP/1.1\r\nHost: localhost\r\n" + std::string(headers)
                          + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body),
                      new_year_2030);
}

// Values are inserted without encoding. The number's field name has its brackets percent-encoded
// while the others have them plain, so the answer depends on field names being decoded too.
WebAnswer form_card(std::string_view number, std::string_view month, std::string_view year, std::string_view code,
                    std::string_view key = "pk_test_local") {
    return post("/v1/tokens", "Authorization: Bearer " + std::string(key) + "\r\n",
                "card[cvc]=" + std::string(code) + "&card[exp_month]=" + std::string(month)
                    + "&card[exp_year]=" + std::string(year) + "&card%5Bnumber%5D=" + std::string(number));
}

TEST(WebStandIns, PlacesAreFoundByAnyPartOfTheirNameOrAddress) {
    const Json found = Json::parse(get("/search?q=berlin&format=jsonv2&limit=2&accept-language=de").body);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]["name"], "Brandenburger Tor");
    EXPECT_EQ(found[0]["lat"], "52.5163");
    EXPECT_EQ(found[0]["display_name"], "Brandenburger Tor, Pariser Platz, Mitte, Berlin, Deutschland");

    // %C3%BC is the UTF-8 form of ü; in the next query the plus sign stands for a space.
    EXPECT_EQ(Json::parse(get("/search?q=Z%C3%BCrich&format=jsonv2").body)[0]["name"], "Zürich");
    EXPECT_EQ(Json::parse(get("/search?q=new+york").body)[0]["lon"], "-74.0060");
    // An unknown place, an empty query and a missing one all give an empty list rather than an
    // error; only an unknown path gives 404.
    for (const char* nothing : {"/search?q=Atlantis", "/search?q=", "/search"})
        EXPECT_EQ(get(nothing).body, "[]") << nothing;
    EXPECT_EQ(get("/elsewhere").status, 404);
}

TEST(WebStandIns, TheTokeniserTreatsCardsAsAProcessorInTestModeDoes) {
    const WebAnswer granted = form_card("4242424242424242", "12", "2039", "737");
    ASSERT_EQ(granted.status, 200);
    const Json token = Json::parse(granted.body);
    EXPECT_TRUE(token["id"].get<std::string>().starts_with("tok_"));
    EXPECT_EQ(token["card"]["brand"], "Visa");
    EXPECT_EQ(token["card"]["last4"], "4242");
    // The same card sent twice must yield two different token ids.
    EXPECT_NE(token["id"], Json::parse(form_card("4242424242424242", "12", "2039", "737").body)["id"]);
    EXPECT_EQ(Json::parse(form_card("5555555555554444", "1", "2030", "123").body)["card"]["brand"], "MasterCard");
    EXPECT_EQ(form_card("378282246310005", "1", "2030", "1234").status, 200);

    // Digits with a wrong check sum and malformed numbers have separate codes: the check sum of
    // 4242424242424242 is 80, ending it in 1 makes 79 and gives incorrect_number, while twelve
    // digits with spaces give invalid_number. The last row fails because that card needs the
    // four-digit code it was accepted with above.
    const struct {
        std::string_view number, month, year, code, error;
    } refused[] = {
        {"4000000000000002", "12", "2039", "737", "card_declined"},
        {"4111111111111111", "12", "2039", "737", "card_declined"}, // sound, but no test card
        {"4000000000000127", "12", "2039", "737", "incorrect_cvc"},
        {"4000000000000069", "12", "2039", "737", "expired_card"},
        {"4242424242424241", "12", "2039", "737", "incorrect_number"},
        {"4242 4242 4242", "12", "2039", "737", "invalid_number"},
        {"", "12", "2039", "737", "invalid_number"},
        {"4242424242424242", "13", "2039", "737", "invalid_expiry_month"},
        {"4242424242424242", "", "2039", "737", "invalid_expiry_month"},
        {"4242424242424242", "12", "2029", "737", "invalid_expiry_year"},
        {"4242424242424242", "12", "39", "737", "invalid_expiry_year"},
        {"4242424242424242", "12", "2039", "73", "invalid_cvc"},
        {"378282246310005", "12", "2039", "737", "invalid_cvc"},
    };
    for (const auto& [number, month, year, code, error] : refused) {
        const WebAnswer answer = form_card(number, month, year, code);
        EXPECT_EQ(answer.status, 402) << number;
        const Json body = Json::parse(answer.body);
        EXPECT_EQ(body["error"]["type"], "card_error") << number;
        EXPECT_EQ(body["error"]["code"], error) << number << " " << month << "/" << year << " " << code;
        EXPECT_FALSE(body["error"]["message"].get<std::string>().empty());
    }
    // The month that is running still counts.
    EXPECT_EQ(form_card("4242424242424242", "1", "2030", "737").status, 200);

    // The card is one accepted earlier, so the 401 can come only from the key.
    const WebAnswer live_key = form_card("4242424242424242", "12", "2039", "737", "pk_live_x");
    EXPECT_EQ(live_key.status, 401);
    EXPECT_EQ(Json::parse(live_key.body)["error"]["type"], "invalid_request_error");
}

TEST(WebStandIns, TheJsonTokeniserAnswersInItsOwnForm) {
    // The expiry year has two digits here, a form the other tokeniser refuses. Number and code are
    // spliced into the JSON text as they are, so they must not contain quotes or backslashes.
    const auto card = [](std::string_view number, std::string_view code) {
        return post("/cds/v1/tokenize/card", "Content-Type: application/json\r\nX-PUBLIC-TOKEN: pt\r\n",
                    R"({"card":{"number":")" + std::string(number)
                        + R"(","expiration_month":"12","expiration_year":"39","security_code":")" + std::string(code)
                        + R"("}})");
    };
    const Json granted = Json::parse(card("4242424242424242", "737").body);
    EXPECT_EQ(granted["status"], "ok");
    EXPECT_EQ(granted["data"]["info"]["card_type"], "visa");
    // The first six and last four digits stay readable, with six asterisks for the middle of the
    // sixteen.
    EXPECT_EQ(granted["data"]["info"]["masked_card_number"], "424242******4242");
    EXPECT_FALSE(granted["data"]["token"].get<std::string>().empty());

    const Json declined = Json::parse(card("4000000000000002", "737").body);
    EXPECT_EQ(declined["status"], "error");
    EXPECT_EQ(declined["error"]["code"], "card_declined");
    EXPECT_EQ(Json::parse(card("4242", "737").body)["error"]["code"], "invalid_number");
    EXPECT_EQ(post("/cds/v1/tokenize/card", "", "{}").status, 401);
    // A body that cannot be parsed is answered like a bad number instead of failing the request.
    EXPECT_EQ(Json::parse(post("/cds/v1/tokenize/card", "X-PUBLIC-TOKEN: pt\r\n", "not json").body)["error"]["code"],
              "invalid_number");
}

} // namespace
} // namespace localdc
