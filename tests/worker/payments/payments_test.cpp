/*
 * Drives card payments, card tokenising and gift purchases through the worker's command queue and
 * checks the events that come back. The fixture points both card processors at one local HTTPS
 * server, while the messaging service is the local server inherited from the messages tests, so a
 * test can see which of the two received what. A card payment runs from top-up options to a form,
 * a token and then the payment. Gifts must be listed before a form can be loaded for them. The
 * tests of processor answers and unfit configurations call the tokeniser directly, without the
 * queue.
 */
#include "worker/protocol/payments.h"

#include "localdc/codec/codec.h"
#include "platform/system/files.h"
#include "support/https/https_server.h"
#include "worker/messages/messages_test.h"
#include "worker/payments/card_tokens.h"
#include "worker/protocol/gifts.h"

namespace {

using Step = CardPaymentStep;
using Source = CardTokenSource;
using testing::EndsWith;
using testing::Not;

constexpr char card_number[] = "4242424242424242";
const CardProcessor stripe{"stripe", R"({"publishable_key":"pk"})"};
const CardProcessor smart_glocal{"smartglocal", R"({"public_token":"pt"})"};

// The name holds an accented letter as the single byte E9, plus a space and an ampersand, so that
// both the change to UTF-8 and the percent-encoding show in a posted form. Month 3 and year 2031
// reveal each processor's date format: 3 and 2031 for stripe, 03 and 31 for smartglocal.
CardTokenRequest card_for(const CardProcessor& processor) {
    return {processor, SecretText(card_number), SecretText("987"), SecretText("Ren\xE9 H&le"), {}, "DE", 3, 2031};
}

class PaymentsTest : public MessagesTest {
protected:
    PaymentsTest() {
        processor.make_trusted();
        ServiceSettings settings = service_settings();
        // Both processors share one endpoint, but the smartglocal test host gets a name of its
        // own, so that a test can tell from the chosen host whether a form's address was taken or
        // refused.
        settings.stripe_host = settings.smartglocal_host = processor.endpoint();
        settings.smartglocal_test_host = {"test.localhost"};
        settings.smartglocal_domain = ".cards.localhost";
        set_service_settings(settings);
    }

    // Sends one step and waits for the event that carries the same step in its first argument. The
    // match is needed because other events come under this code too, such as the balance that
    // follows a successful payment.
    Event take_step(Step step, Attachment record = {}, std::string_view text = {}) {
        send_data(WCMD_SEND_PAYMENT, step, 0, std::move(record), text);
        return await(WCMD_SEND_PAYMENT, [&](const Event& event) { return event.a == WorkerArg(step).value; });
    }

    // Takes the next event with this code, whatever its kind, so a test must have no other answer
    // of that code outstanding.
    Event ask(WorkerCode code, WorkerArg kind, std::string_view text = {}) {
        send(code, kind, 0, text);
        return await(code);
    }

    /// Sam offers gifts of kind 7 with the ids from 1 on, each for 100 Stars more than its id.
    void offer_gifts(int count) {
        auto world = server.world();
        const localdc::Picture thumb{"m", 64, 64, "thumb"};
        const Json sticker = make("documentAttributeSticker", {{"stickerset", make("inputStickerSetEmpty")}});
        const localdc::Id file = world->add_document("bytes", "image/webp", Json::array({sticker}), {&thumb, 1});
        // The model's picture is the stored document itself, so a gift in a list and the catalogue
        // entry lead to the same picture key.
        const Json model = make("starGiftAttributeModel", {{"name", "Gold"},
                                                           {"document", world->files.at(file).object},
                                                           {"rarity", make("starGiftAttributeRarityRare")}});
        for (int id = 1; id <= count; ++id) {
            // The price follows from the id: gift 51 costs 151 Stars and gift 52 costs 152. The
            // purchase test sets its balance between the two.
            const Json price = make("starsAmount", {{"amount", 100 + id}});
            world->users.at(sam).settings["gifts"].push_back(
                make("starGiftUnique", {{"id", id},
                                        {"gift_id", 7},
                                        {"title", "Lamp"},
                                        {"slug", format_text("lamp-%d", id)},
                                        {"theme_peer", world->peer(robin)},
                                        {"attributes", Json::array({model})},
                                        {"resell_amount", Json::array({price})}}));
        }
    }

    // Records the requests it gets and replies with what the test set last, so the answer must be
    // set before the step that needs it.
    HttpsServer processor;
};

TEST_F(PaymentsTest, ACardIsTokenisedAndPaidAndReachesOnlyItsProcessor) {
    log_in();
    const StarsTopupOption option = take_step(Step::topup_options).record<StarsTopupList>().options.at(1);
    const auto form = take_step(Step::load_form, attach(option)).record<PaymentForm>();
    EXPECT_EQ(form.prices.at(0).amount, option.amount);

    // The brand comes back capitalised and is expected in lower case in the label, which follows
    // the credentials after a line break.
    processor.answer(200, R"({"id":"tok_1","card":{"brand":"Visa","last4":"4242"}})");
    const std::string credentials = R"({"type":"card","id":"tok_1"})";
    EXPECT_EQ(take_step(Step::tokenize, attach(card_for(form.processor))).text, credentials + "\nvisa *4242");
    const std::string posted = processor.requests().at(0);
    EXPECT_THAT(posted, HasSubstr("Authorization: Bearer pk_test_local\r\n"));
    // The match starts at the blank line that ends the headers, so it covers the whole body. The
    // accented letter must arrive as the two bytes C3 A9, and the ampersand as %26, since a bare
    // one would end the name field early.
    EXPECT_THAT(posted, EndsWith("\r\n\r\ncard%5Baddress_country%5D=DE&card%5Bcvc%5D=987&card%5Bexp_month%5D=3"
                                 "&card%5Bexp_year%5D=2031&card%5Bname%5D=Ren%C3%A9%20H%26le"
                                 "&card%5Bnumber%5D=4242424242424242"));

    const PaymentSendRequest payment{option, form.form_id, SecretText(credentials), false, {}, {}};
    // The failure holds for one call. The first payment reports the service's error text, and the
    // same request sent again goes through, so a refusal must not use up the form or the
    // credentials.
    server.fail_next("payments.sendPaymentForm", {400, "PAYMENT_FAILED"});
    EXPECT_EQ(take_step(Step::pay, attach(payment)).text, "PAYMENT_FAILED");
    EXPECT_EQ(take_step(Step::pay, attach(payment)).rc, 0);
    EXPECT_EQ(server.last_request("payments.sendPaymentForm")["credentials"]["data"]["data"], credentials);
    // Nobody asked for this event: after the payment the new balance arrives under the same code.
    EXPECT_EQ(await(WCMD_SEND_PAYMENT).text, "250");
    // The balance, then whether buying is blocked and top-ups disabled, as the service's configuration says.
    EXPECT_EQ(take_step(Step::balance).text, "250 0 0");

    // The worker is stopped before its log is read, so that it can add nothing more to the file.
    stop_worker();
    std::string elsewhere{text_of(read_file("T:Corvalen.log", 1'000'000).value())};
    for (const localdc::Request& request : server.requests())
        elsewhere += localdc::describe(request.body);
    // Shows that the gathered text really covers the payment. Without it, the next check would
    // also pass on an empty log.
    EXPECT_THAT(elsewhere, HasSubstr("sendPaymentForm rc=203"));
    EXPECT_THAT(elsewhere, Not(HasSubstr(card_number)));
}

TEST_F(PaymentsTest, ASavedCardTakesATemporaryPasswordAndMayNeedVerification) {
    log_in(noor);
    // A wrong password brings back the service's error text. The right one brings 64 hexadecimal
    // digits, which is 32 bytes.
    EXPECT_EQ(take_step(Step::tmp_password, {}, "wrong").text, "PASSWORD_HASH_INVALID");
    const std::string digits = take_step(Step::tmp_password, {}, localdc::cloud_password).text;
    EXPECT_THAT(digits, testing::MatchesRegex("[0-9A-F]{64}"));

    server.answer("payments.sendPaymentForm", make("payments.paymentVerificationNeeded", {{"url", "https://bank"}}));
    // With no new credentials but a saved card id and a temporary password, the request must carry
    // the saved-card form of the credentials. The bank's address comes back as the event's text,
    // with a result code of its own.
    const Event event = take_step(Step::pay, attach(PaymentSendRequest{{}, 1, {}, false, "card", {'p', 'w'}}));
    EXPECT_EQ(event.rc, payment_needs_verification);
    EXPECT_EQ(event.text, "https://bank");
    EXPECT_EQ(server.last_request("payments.sendPaymentForm")["credentials"],
              make("inputPaymentCredentialsSaved", {{"id", "card"}, {"tmp_password", "pw"}}));

    // A tokenise step without a card record gets no event at all. The command sent after it is
    // awaited first, so that the empty queue checked below means silence and not merely a late
    // answer.
    send(WCMD_SEND_PAYMENT, Step::tokenize);
    send(WCMD_CLEAR_SAVED_INFO, 2);
    EXPECT_EQ(await(WCMD_CLEAR_SAVED_INFO).rc, 0);
    EXPECT_TRUE(take_all(WCMD_SEND_PAYMENT).empty());
    // The comparison takes in the whole request, so argument 2 must set the info flag and leave
    // the saved credentials alone.
    EXPECT_EQ(server.last_request("payments.clearSavedInfo"), make("payments.clearSavedInfo", {{"info", true}}));
    server.fail_next("payments.clearSavedInfo", {400, "INFO_INVALID"});
    send(WCMD_CLEAR_SAVED_INFO, 1);
    EXPECT_EQ(await(WCMD_CLEAR_SAVED_INFO).text, "INFO_INVALID");
}

TEST_F(PaymentsTest, ALongFormIsReadToItsEnd) {
    const Json price = make("labeledPrice", {{"label", "Part"}, {"amount", 5}});
    const Json card = make("paymentSavedCredentialsCard", {{"id", "c"}, {"title", "visa *4242"}});
    // Ten prices are more than the form keeps, and the terms address follows them in the stream.
    // The two surplus prices must still be read past, or the fields behind them would be misread.
    // The five saved cards test the same for the users that follow.
    const Json invoice = make("invoice", {{"prices", Json(10, price)}, {"terms_url", "https://terms"}});
    const Json bot = make("user", {{"id", 9}, {"first_name", "Star"}, {"last_name", "Shop"}});
    server.answer("payments.getPaymentForm", make("payments.paymentForm", {{"bot_id", 9},
                                                                           {"invoice", invoice},
                                                                           {"saved_credentials", Json(5, card)},
                                                                           {"users", Json::array({bot})}}));
    log_in();
    const auto form = take_step(Step::load_form, attach(StarsTopupOption{})).record<PaymentForm>();
    EXPECT_EQ(form.prices.size(), 8u);
    EXPECT_EQ(form.terms_url, "https://terms");
    EXPECT_EQ(form.saved_cards.size(), 4u);
    // The name is found by matching the form's bot id 9 with the user at the very end of the
    // answer.
    EXPECT_EQ(form.bot_name.view(), "Star Shop");
}

TEST_F(PaymentsTest, TheProcessorsAnswersAreRead) {
    const struct {
        const CardProcessor& asked;
        int status;
        const char* body;
        // Tells an error the processor itself described from one known only by the HTTP status: a
        // 402 with an error object counts as stripe's, a 402 with an empty object as the
        // transport's.
        Source source;
        // Holds either the error or the token text. The loop joins the two, so a case that filled
        // both would fail.
        const char* outcome;
    } cases[] = {
        {stripe, 402, R"({"error":{"type":"card_error","code":"card_declined","message":"x"}})", Source::stripe,
         "CardDeclined"},
        {stripe, 402, R"({"error":{"type":"card_error","message":"x"}})", Source::stripe, "GenericError"},
        {stripe, 402, "{}", Source::transport, "RequestError402"},
        {stripe, 200, "{}", Source::stripe, "InvalidTokenJson"},
        {stripe, 200, R"({"id":"a\"b","card":{"brand":"UnionPay"}})", Source::stripe,
         "{\"type\":\"card\",\"id\":\"a\\\"b\"}\nunknown *"},
        {smart_glocal, 400, R"({"error":{"code":"bad_card","description":"x"}})", Source::smart_glocal, "bad_card"},
        {smart_glocal, 500, "", Source::transport, "RequestError"},
        {smart_glocal, 200,
         R"({"status":"ok","data":{"token":"t","info":{"card_type":"MIR","masked_card_number":"22**1234"}}})",
         Source::smart_glocal, "{\"token\":\"t\",\"type\":\"card\"}\nmir *1234"},
    };
    // The answers cover a missing error code, a success without an id, and an id with a quotation
    // mark, which must be escaped again in the credentials. An unlisted brand without last digits
    // gives the label "unknown *", and the masked number 22**1234 gives "mir *1234".
    for (const auto& [asked, status, body, source, outcome] : cases) {
        processor.answer(status, body);
        const CardToken token = worker_tokenize_card(card_for(asked));
        EXPECT_EQ(token.source, source) << body;
        EXPECT_EQ(token.error + std::string(token.text.reveal()), outcome);
    }
    // The last case asked smartglocal, so the last request shows its JSON body, with a two-digit
    // month and year.
    EXPECT_THAT(processor.requests().back(), EndsWith(R"({"card":{"number":"4242424242424242","expiration_month":"03",)"
                                                      R"("expiration_year":"31","security_code":"987"}})"));
}

TEST_F(PaymentsTest, AFormCannotSendTheCardElsewhere) {
    // The cases are an empty and an unknown processor name, a missing key, and keys with line
    // breaks. A line break in a key would end its header line and start another, so such a key is
    // refused before a connection is made.
    for (const CardProcessor& unfit : {CardProcessor{"", stripe.parameters},
                                       {"other", stripe.parameters},
                                       {"stripe", "{}"},
                                       {"stripe", R"({"publishable_key":"pk\r\nHost: x"})"},
                                       {"smartglocal", R"({"public_token":"pt\n"})"}})
        EXPECT_EQ(worker_tokenize_card(card_for(unfit)).error, "InvalidConfiguration");
    EXPECT_TRUE(processor.requests().empty());

    // The last member selects the test mode, so a refused address falls back to test.localhost.
    const auto host_for = [](std::string_view url) {
        return worker_smart_glocal_server({"smartglocal", format_text(R"({"tokenize_url":"%s"})", url), true}).host;
    };
    EXPECT_EQ(host_for("https://eu.cards.localhost/cds/v1/tokenize/card"), "eu.cards.localhost");
    // Each address breaks one rule: the scheme, a port, a user name, the dot before the domain,
    // the path. The fourth does end in cards.localhost, but the setting begins with a dot, so only
    // true subdomains match.
    for (const char* url :
         {"http://eu.cards.localhost/cds/v1/tokenize/card", "https://eu.cards.localhost:8/cds/v1/tokenize/card",
          "https://x@eu.cards.localhost/cds/v1/tokenize/card", "https://eucards.localhost/cds/v1/tokenize/card",
          "https://eu.cards.localhost/other"})
        EXPECT_EQ(host_for(url), "test.localhost") << url;
}

TEST_F(PaymentsTest, AGiftIsFoundAndBought) {
    offer_gifts(52);
    server.world()->users.at(robin).settings["stars"] = 151;
    log_in();
    // Gift 51 is on offer, but no list has brought it yet, so the worker has nothing to build a
    // form from.
    EXPECT_EQ(ask(WCMD_PAYMENT_FORM, GiftPaymentStep::load_form, "51 0 0").rc, API_ERR_UNEXPECTED);

    const StarGiftEntry kind = ask(WCMD_STAR_GIFTS, GiftListKind::catalogue).record<StarGiftCatalogue>().gifts.at(0);
    EXPECT_EQ(kind.resale_count, 52);
    EXPECT_EQ(kind.min_resale_stars, 101);
    const auto first = ask(WCMD_STAR_GIFTS, GiftListKind::resale, "7").record<GiftList>();
    EXPECT_EQ(first.total, 52);
    // The first answer counts all 52 gifts but carries 50 of them. Its offset, put after the gift
    // kind, fetches the remaining two.
    const auto rest = ask(WCMD_STAR_GIFTS, GiftListKind::resale, "7 " + first.next_offset.str()).record<GiftList>();
    ASSERT_EQ(rest.gifts.size(), 2u);
    EXPECT_FALSE(rest.gifts[0].mine);
    EXPECT_EQ(rest.gifts[0].model_key, kind.sticker_key);
    EXPECT_EQ(rest.gifts[0].peer_name.view(), "@robinhale");

    // The last number is the balance of 151, one Star short of this gift's price of 152, so the
    // payment that follows is refused.
    EXPECT_EQ(ask(WCMD_PAYMENT_FORM, GiftPaymentStep::load_form, "52 0 0").text, "152 152 0 151");
    EXPECT_EQ(ask(WCMD_PAYMENT_FORM, GiftPaymentStep::pay, "52 0 0 152").text, "BALANCE_TOO_LOW");
    // After the id come a 0, the flag that shows the buyer's name, and the price. The rest of the
    // line is the message, which starts with a digit here to prove that it is not split any
    // further.
    EXPECT_EQ(ask(WCMD_PAYMENT_FORM, GiftPaymentStep::pay, "51 0 1 151 2 me").rc, 0);
    const Json invoice = server.last_request("payments.sendStarsForm")["invoice"];
    EXPECT_EQ(invoice["show_name"], true);
    EXPECT_EQ(invoice["message"]["text"], "2 me");
    // Gift 51 cost the whole balance: 151 less 151 leaves 0.
    EXPECT_EQ(ask(WCMD_PAYMENT_FORM, GiftPaymentStep::balance, "0").text, "0");
    EXPECT_TRUE(ask(WCMD_STAR_GIFTS, GiftListKind::own).record<GiftList>().gifts.at(0).mine);

    server.fail_next("payments.getSavedStarGifts", {400, "PEER_ID_INVALID"});
    EXPECT_EQ(ask(WCMD_STAR_GIFTS, GiftListKind::own).rc, API_ERR_RPC);
}

TEST_F(PaymentsTest, OnlyAKeptGiftInAKnownCurrencyHasAForm) {
    offer_gifts(201);
    log_in();
    // The pages bring 201 different gifts, and one page comes twice. Gift 1 is then gone while
    // gift 2 still has a form, so 200 are kept and a repeated gift takes no second place. Counted
    // twice, that page would have pushed out gift 2 as well.
    for (const char* page : {"7", "7 50", "7 100", "7 150", "7 150", "7 200"})
        ask(WCMD_STAR_GIFTS, GiftListKind::resale, page);
    EXPECT_EQ(ask(WCMD_PAYMENT_FORM, GiftPaymentStep::load_form, "1 0 0").rc, API_ERR_UNEXPECTED);
    // An unknown balance is reported as -1 and does not hold back the form.
    server.fail_next("payments.getStarsStatus", {500, "INTERNAL"});
    EXPECT_EQ(ask(WCMD_PAYMENT_FORM, GiftPaymentStep::load_form, "2 0 0").text, "102 102 0 -1");

    const Json invoice = make("invoice", {{"currency", "EUR"}, {"prices", Json::array({make("labeledPrice")})}});
    server.answer("payments.getPaymentForm", make("payments.paymentFormStars", {{"invoice", invoice}}));
    EXPECT_EQ(ask(WCMD_PAYMENT_FORM, GiftPaymentStep::load_form, "2 0 0").rc, API_ERR_UNEXPECTED);
}

TEST_F(PaymentsTest, AListKeepsTheGiftsBeforeOneThatBreaksOff) {
    offer_gifts(2);
    // An empty vector takes 8 bytes, 4 for its constructor and 4 for its count. The two account
    // for 16 of the 24, so the cut reaches 8 bytes into the second gift.
    constexpr size_t cut = 24; // The two empty vectors at the end, and some of the last gift.
    // Builds the usual answer and shortens its bytes, so that the first gift stays intact and the
    // list ends in the middle of the second.
    server.on_raw("payments.getResaleStarGifts", [&](const localdc::Request& request) {
        const std::string whole = localdc::Writer().value(server.built_in(request)).bytes();
        return whole.substr(0, whole.size() - cut);
    });
    log_in();
    EXPECT_EQ(ask(WCMD_STAR_GIFTS, GiftListKind::resale, "7").record<GiftList>().gifts.size(), 1u);
}

} // namespace
