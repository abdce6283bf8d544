/*
 * Plays purchases of Stars for a gift against a local service and a scripted card processor. A
 * purchase goes from the Stars window over a package to the checkout, from there to the card form
 * or the cloud password, and ends when the gift is worn. Answers of the processor, failures of the
 * service and the steps for requesters are queued before the click that leads to them, since that
 * click may already need them. Where a test expects that nothing was sent or kept, it often lets
 * the worker finish first, so that a late answer would still be noticed.
 */
#include "e2e/payments/payment_test.h"
#include "gui/chat/view/chat_view.h"
#include "gui/kit/window_kit.h"

namespace {

/// Buying Stars for a gift: the Stars window, the checkout and what the service and the processor answer.
class CheckoutTest : public PaymentTest {
protected:
    // The title gains its "(Test)" only with the form, so this waits until the form has come.
    // Tests in which the form is held back or refused click the package themselves.
    void open_checkout(std::string_view package) {
        click(package);
        await([&] { return has_window("Checkout (Test)"); });
        await_text("Payment Method");
    }

    /// With 20 Stars, the checkout of the package of 500 that the desk lamp is bought with.
    void open_desk_lamp_checkout() {
        // The lamp costs 350 Stars, so a balance of 20 leaves 330 missing. The package of 500
        // covers that, and 20 + 500 - 350 = 170 remain after a purchase.
        open_stars_window(desk_lamp(), 20);
        await_text("500 Stars");
        open_checkout("500 Stars");
    }

    /// From a checkout without a card, up to the DONE that sends it to the processor.
    void type_card() {
        // Without a card the pay button opens the card form; once there is a card, the same button
        // pays.
        click("Pay 11");
        await_text("Card Number");
        type_card_fields();
    }

    // Expects the keyboard to be in the number field already, as it is when the form opens. The
    // expiry is clicked, but the code is not: the four digits 1239, for 12/39, complete the
    // expiry, and the keyboard then moves on to the code by itself.
    void type_card_fields() {
        type(card_number);
        click(card_field(CardField::expiry));
        type("1239");
        type(security_code);
    }

    // The answer is queued before DONE sends the card. The masked number in the checkout is the
    // sign that the token has arrived, so callers can pay right after this.
    void enter_card() {
        type_card();
        processor.answer(200, granted_token);
        click("DONE");
        await_text("visa *4242");
    }

    /// A step for a requester that opens once the text shows, perhaps only after the worker has answered.
    void when_shown(std::string_view text, std::function<void()> step) {
        // The text is copied into the condition, which is still asked after this call has
        // returned, when the caller's view may no longer be valid.
        meanwhile_when([this, text = std::string(text)] { return shows(text); }, std::move(step));
    }

    // Replaces the whole invoice setting, so fields from an earlier call are gone. It has to come
    // before the package is clicked, because the form is asked for then.
    void set_invoice(const Json& invoice) { server.world()->users.at(buyer).settings["stars_invoice"] = invoice; }

    bool stars_window_open() { return is_open(paywin_windows().stars); }
};

TEST_F(CheckoutTest, ThePackagesCoverWhatIsMissingAndMoreAreShownOnRequest) {
    // The largest package is below the 1,180 missing, so every one but the extended one is offered.
    open_stars_window(paper_crane(), 20);
    // The crane costs 1,200 Stars: 1,200 - 20 = 1,180 are missing here, and 1,200 - 1,199 = 1 in
    // the second half of the test, which needs the singular.
    await_text(paywin_group_digits(1'180) + " Stars Needed");
    await_text("100 Stars");
    EXPECT_TRUE(shows("250 Stars"));
    EXPECT_TRUE(shows(paywin_group_digits(1'000) + " Stars"));
    EXPECT_FALSE(shows("750 Stars"));
    click("Terms and Conditions");
    wait_until([&] { return !opened().empty(); }, "the opener");
    EXPECT_EQ(opened(), "https://telegram.org/tos/stars\n");

    click("More Options");
    await_text("750 Stars");
    EXPECT_FALSE(shows("More Options"));
    screenshot("stars_more_options");

    // Close ends the purchase, and the gift is not bought.
    click("Close");
    EXPECT_FALSE(stars_window_open());
    EXPECT_FALSE(paywin_buying());
    EXPECT_TRUE(server.requests("payments.sendStarsForm").empty());

    // One Star short, with a balance above a thousand.
    open_stars_window(paper_crane(), 1'199);
    await_text("1 Star Needed");
    // The short form of the balance is cut and not rounded: 1,199 would round to 1.2K.
    EXPECT_TRUE(shows("1.1K"));
    await_text("100 Stars");
    EXPECT_FALSE(shows("750 Stars"));
}

TEST_F(CheckoutTest, TheCheckoutShowsWhileItsFormLoadsAndWhenTheFormIsRefused) {
    open_stars_window(desk_lamp(), 20);
    await_text("500 Stars");
    // The held answer keeps the checkout in its loading state for as long as the checks need,
    // until release_answers lets the form through.
    server.mishandle_next("payments.getPaymentForm", localdc::Mishap::hold_answer);
    click("500 Stars");
    await_request("payments.getPaymentForm");
    EXPECT_TRUE(has_window("Checkout")) << "a test invoice says so once its form has come";
    EXPECT_TRUE(shows("Loading..."));
    EXPECT_FALSE(paywin_state().pay_button->get(MUIA_ShowMe)) << "nothing to pay yet";
    server.release_answers();
    await_text("Payment Method");
    EXPECT_TRUE(paywin_state().pay_button->get(MUIA_ShowMe));
    click("Cancel");
    EXPECT_FALSE(has_window("Checkout (Test)")) << "no card was entered, so nothing is asked";
    EXPECT_TRUE(stars_window_open());

    server.fail_next("payments.getPaymentForm", {400, "INVOICE_ALREADY_PAID"});
    click("500 Stars");
    await_text("You have already paid for this item.");
    EXPECT_FALSE(paywin_state().pay_button->get(MUIA_ShowMe));
    screenshot("checkout_refused");
    click_close_gadget();

    // A code without a sentence of its own is shown as it came, behind "Error: ", unlike the one
    // for the paid invoice above.
    server.fail_next("payments.getPaymentForm", {400, "STARS_INVOICE_INVALID"});
    click("500 Stars");
    await_text("Error: STARS_INVOICE_INVALID");
    EXPECT_FALSE(paywin_state().pay_button->get(MUIA_ShowMe));
    click_close_gadget();

    // A seller that takes cards only on its own page, and no card saved: nothing here can pay.
    set_invoice({{"native_provider", ""}});
    click("500 Stars");
    await_text("Unfortunately, you can't use payments");
    EXPECT_FALSE(paywin_state().pay_button->get(MUIA_ShowMe));
    EXPECT_FALSE(shows("Payment Method"));
}

TEST_F(CheckoutTest, ACheckoutClosedWhileTheCardIsAtTheProcessorForgetsTheCard) {
    open_desk_lamp_checkout();
    type_card();
    // The processor keeps its answer until release, which leaves time to close the checkout. The
    // wait for one request proves that the card had really left; without it the test could pass
    // with no late token at all.
    processor.hold();
    processor.answer(200, granted_token);
    click("DONE");
    wait_until([&] { return processor.requests().size() == 1; }, "the card at the processor");

    // New Card stays in front of the checkout, which the user turns to and closes by its key.
    open_dialog(paywin_windows().checkout);
    // Noted inside the step, because the question is gone again once Return has accepted it.
    bool asked = false;
    meanwhile([&] {
        asked = shows("Are you sure you want to close this payment form?");
        press_key(RAWKEY_RETURN);
    });
    press_key(RAWKEY_ESC);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(has_window("Checkout (Test)"));
    EXPECT_FALSE(has_window("New Card (Test)"));
    // The worker has to finish before the credentials are looked at. They are empty until the
    // token arrives, so an earlier look would pass whatever the late answer does.
    processor.release();
    await_worker();
    EXPECT_TRUE(paywin_state().credentials.empty()) << "the late token belongs to the closed checkout";

    // The next checkout starts without a card, so paying asks for one.
    open_checkout("500 Stars");
    EXPECT_FALSE(shows("visa *4242"));
    click("Pay 11");
    await_text("Card Number");
    EXPECT_EQ(card_field(CardField::number)->get(MUIA_String_Contents), "");
}

TEST_F(CheckoutTest, NewCardCoversTheCheckoutAndCanBeLeftWhileTheCardIsAtTheProcessor) {
    open_desk_lamp_checkout();
    const Rect checkout = paywin_windows().checkout->box();
    type_card();
    const Rect card = paywin_windows().new_card->box();
    EXPECT_EQ(card.origin(), checkout.origin());
    EXPECT_GE(card.width, checkout.width);
    EXPECT_GE(card.height, checkout.height);

    processor.hold();
    processor.answer(200, granted_token);
    // Each way out leaves a card on its way to the processor, the second one behind the first, and the checkout is
    // there to use at once.
    const std::function<void()> ways_out[] = {[&] { click_close_gadget(); }, [&] { click("CANCEL"); }};
    for (bool first = true; const auto& leave : ways_out) {
        click("DONE");
        // std::exchange gives back the old value and clears the flag, so only the first round
        // waits for the processor and takes the screenshot. The second card stands behind the
        // first, which the processor still holds.
        if (std::exchange(first, false)) {
            wait_until([&] { return processor.requests().size() == 1; }, "the card at the processor");
            screenshot("new_card_at_processor");
        }
        EXPECT_TRUE(card_group(CardField::number)->get(MUIA_Disabled)) << "the card cannot change meanwhile";
        // A second DONE while the card is on its way must send nothing. Two rounds with two clicks
        // each and one click after the loop make five, yet the processor may count only three
        // requests at the end.
        click("DONE");
        leave();
        EXPECT_FALSE(has_window("New Card (Test)"));
        EXPECT_TRUE(is_active(paywin_windows().checkout));
        EXPECT_FALSE(paywin_windows().checkout->get(MUIA_Window_Sleep));
        EXPECT_FALSE(shows("visa *4242"));

        // The form that opens again must carry nothing over from the card that was left: the
        // number is empty and can be typed, although the earlier card is still at the processor.
        click("Pay 11");
        await_text("Card Number");
        EXPECT_EQ(card_field(CardField::number)->get(MUIA_String_Contents), "");
        EXPECT_FALSE(card_group(CardField::number)->get(MUIA_Disabled));
        type_card_fields();
    }

    // The third card goes while the tokens of the first two are still on their way back.
    click("DONE");
    processor.release();
    await_text("visa *4242");
    EXPECT_FALSE(has_window("New Card (Test)")) << "the third card's own token closed it";
    EXPECT_EQ(processor.requests().size(), 3U) << "each card was sent once";
}

TEST_F(CheckoutTest, TheCardIsWrittenAndCheckedAsItIsTypedAndReturnMovesOn) {
    // The parameters are JSON text within a string setting. The request for a cardholder name
    // gives the form its fourth field, and it has to be set before the checkout fetches its form.
    server.world()->users.at(robin).settings["processor_parameters"] =
        R"({"publishable_key":"pk_test_local","need_cardholder_name":true})";
    open_desk_lamp_checkout();
    click("Pay 11");
    await_text("Card Number");
    const auto shown = [&](CardField field) { return std::string(card_field(field)->get(MUIA_String_Contents)); };
    const auto wrong = [&](CardField field) {
        return static_cast<bool>(card_group(field)->get(MUIA_InputGroup_ErrorFrame));
    };

    // Doubling every second digit from the right makes each pair 42 count 8 + 2 = 10, so the eight
    // pairs of the right number give 80. With a 1 at the end the sum is 79, which 10 does not
    // divide. Return does not leave the field while the number is wrong.
    type("4242424242424241");
    EXPECT_TRUE(wrong(CardField::number)) << "the check digit is wrong";
    press_key(RAWKEY_RETURN);
    EXPECT_TRUE(card_field(CardField::number)->is_active());
    press_key(RAWKEY_BACKSPACE);
    type("2");
    EXPECT_EQ(shown(CardField::number), "4242 4242 4242 4242");
    EXPECT_FALSE(wrong(CardField::number));
    press_key(RAWKEY_RETURN);
    EXPECT_TRUE(card_field(CardField::expiry)->is_active());

    // The slash comes by itself, and one Backspace takes it away with the digit before it.
    type("4");
    EXPECT_EQ(shown(CardField::expiry), "04/");
    press_key(RAWKEY_BACKSPACE);
    EXPECT_EQ(shown(CardField::expiry), "0");
    press_key(RAWKEY_BACKSPACE);
    // A 4 cannot begin a month of two digits, so it became 04 at once, but a 1 may still become
    // 10, 11 or 12 and waits. 13 is no month: it gets no slash and is marked.
    type("13");
    EXPECT_EQ(shown(CardField::expiry), "13");
    EXPECT_TRUE(wrong(CardField::expiry));
    press_key(RAWKEY_BACKSPACE);
    press_key(RAWKEY_BACKSPACE);
    type("0439");
    EXPECT_EQ(shown(CardField::expiry), "04/39");
    EXPECT_FALSE(wrong(CardField::expiry));
    EXPECT_TRUE(card_field(CardField::cvc)->is_active());

    // Three digits are a Visa card's whole code; Backspace in the empty name goes back to it.
    type("73");
    EXPECT_TRUE(card_field(CardField::cvc)->is_active());
    type("7");
    EXPECT_TRUE(card_field(CardField::holder)->is_active());
    // Going back only moves the keyboard and takes no digit away: the code that is sent below is
    // still 737.
    press_key(RAWKEY_BACKSPACE);
    EXPECT_TRUE(card_field(CardField::cvc)->is_active());
    click(card_field(CardField::holder));
    press_key(RAWKEY_RETURN);
    EXPECT_TRUE(wrong(CardField::holder)) << "the processor asks for the name";
    // The field holds Latin-1, one byte a letter, and its capitals include the accented ones: E9
    // becomes C9 and FC becomes DC. The request carries the same letters in UTF-8, as C3 89 and C3
    // 9C.
    type("ren\xE9 m\xFCller");
    EXPECT_EQ(shown(CardField::holder), "REN\xC9 M\xDCLLER");
    EXPECT_FALSE(wrong(CardField::holder));
    screenshot("new_card_typed");

    processor.answer(200, granted_token);
    press_key(RAWKEY_RETURN);
    await_text("visa *4242");
    const std::vector<std::string> sent = processor.requests();
    ASSERT_EQ(sent.size(), 1u);
    // The expiry 04/39 is split for the processor into a month without its leading zero and a year
    // of four digits. %5B and %5D are the square brackets around the field names.
    for (const std::string_view field : {"card%5Bname%5D=REN%C3%89%20M%C3%9CLLER", "card%5Bexp_month%5D=4",
                                         "card%5Bexp_year%5D=2039", "card%5Bcvc%5D=737"})
        EXPECT_THAT(sent.back(), testing::HasSubstr(field));
}

TEST_F(CheckoutTest, ANumberTheProcessorRefusesIsMarkedAndTakesTheKeyboard) {
    open_desk_lamp_checkout();
    type_card();
    processor.answer(402, R"({"error":{"type":"card_error","code":"incorrect_number","message":"Wrong."}})");
    click("DONE");
    wait_until([&] { return paywin_state().card.groups[0]->get(MUIA_InputGroup_ErrorFrame); }, "the number marked");
    advance(1s);
    settle();
    screenshot("card-number-refused");
    // Typing ended in the security code, so the number field can only be active because the
    // refusal moved the keyboard there.
    EXPECT_TRUE(card_field(CardField::number)->is_active());
}

TEST_F(CheckoutTest, ADeclinedCardIsToldOverTheCardFormWhichStaysToBeMended) {
    open_desk_lamp_checkout();
    type_card();
    processor.answer(402, R"({"error":{"type":"card_error","code":"card_declined","message":"Declined."}})");
    // Under the payment windows the chat view's notice would not be seen.
    std::optional<std::string> behind;
    when_shown("Your card was declined.", [&] {
        const auto& windows = desktop().windows(); // back to front
        // The window next to the last lies directly under the requester. With fewer than two
        // windows the title is left empty, which fails the comparison below instead of reading
        // outside the list. Until the step has run, the optional has no value, and the test waits
        // for that.
        behind = windows.size() < 2 ? "" : windows[windows.size() - 2]->options().title;
        screenshot("card_declined");
        press_key(RAWKEY_RETURN);
    });
    click("DONE");
    await([&] { return behind.has_value(); });
    EXPECT_EQ(*behind, "New Card (Test)");
    EXPECT_EQ(notice(), "");
    EXPECT_TRUE(has_window("New Card (Test)") && has_window("Checkout (Test)"));
    // While this flag is set a card counts as on its way. It has to be cleared after a refusal, or
    // the DONE below could not send the card again.
    EXPECT_FALSE(paywin_state().tokenising);

    processor.answer(200, granted_token);
    click("DONE");
    await_text("visa *4242");
}

TEST_F(CheckoutTest, WhatTheProcessorSaysIsToldOverTheCardFormOrMarksItsField) {
    open_desk_lamp_checkout();
    type_card();
    // The cases cover how a message is chosen: a known code has its own sentence, an unknown one
    // is shown raw, an error without a code becomes GenericError, and a body that is not JSON
    // becomes RequestError with the status behind it, here 502. The last case tells nothing and
    // marks the expiry.
    const struct {
        int status;
        std::string_view body;
        std::string_view told; ///< Empty when a field is marked instead.
    } cases[] = {
        {402, R"({"error":{"type":"card_error","code":"processing_error","message":"Try again."}})",
         "Sorry, a processing error occurred."},
        {402, R"({"error":{"type":"card_error","code":"card_velocity_exceeded","message":"Too many."}})",
         "Stripe Error: card_velocity_exceeded"},
        {500, R"({"error":{"type":"api_error","message":"Something broke."}})", "Stripe Error: GenericError"},
        {502, "<html>Bad gateway</html>", "Stripe Error: RequestError502"},
        {402, R"({"error":{"type":"card_error","code":"invalid_expiry_year","message":"Year."}})", ""},
    };
    for (const auto& [status, body, told] : cases) {
        SCOPED_TRACE(body);
        processor.answer(status, std::string(body));
        bool was_told = false;
        if (!told.empty())
            when_shown(told, [&] {
                was_told = true;
                press_key(RAWKEY_RETURN);
            });
        click("DONE");
        // Each kind of case has its own proof that it is over: a requester that was answered, or
        // the mark on the expiry. The flag has to be clear as well, since a DONE for the next case
        // would send nothing while this card is still on its way.
        await([&] {
            return !paywin_state().tokenising && (told.empty() || was_told)
                   && (!told.empty() || card_group(CardField::expiry)->get(MUIA_InputGroup_ErrorFrame));
        });
        EXPECT_TRUE(has_window("New Card (Test)"));
        EXPECT_EQ(notice(), "");
    }
    // Only the year was refused: the other fields stay as they are, and the expiry takes the keyboard.
    EXPECT_TRUE(card_field(CardField::expiry)->is_active());
    EXPECT_FALSE(card_group(CardField::number)->get(MUIA_InputGroup_ErrorFrame));
    EXPECT_FALSE(card_group(CardField::cvc)->get(MUIA_InputGroup_ErrorFrame));
    // The form keeps what was typed after each refusal, so one click on DONE is enough for the
    // next case, and five cases make exactly five requests.
    EXPECT_EQ(processor.requests().size(), std::size(cases));
}

/// A seller whose card processor is the other one that the program knows.
class SmartGlocalCheckoutTest : public CheckoutTest {
protected:
    // The constructor runs before SetUp, and the processor, a member of a base class, already
    // exists by then. The settings are read, changed and written back, so the others keep their
    // values. Both hosts lead to the same local processor, whichever of them the checkout picks.
    SmartGlocalCheckoutTest() {
        ServiceSettings settings = service_settings();
        settings.smartglocal_host = settings.smartglocal_test_host = processor.endpoint();
        set_service_settings(settings);
    }
};

TEST_F(SmartGlocalCheckoutTest, ItsRefusalsAreToldInItsOwnName) {
    set_invoice({{"native_provider", "smartglocal"}});
    server.world()->users.at(buyer).settings["processor_parameters"] = R"({"public_token":"pt_local"})";
    open_desk_lamp_checkout();
    type_card();
    // A body that is not JSON gives RequestError here without the status behind it, unlike the
    // messages of the other processor.
    const struct {
        int status;
        std::string_view body;
        std::string_view told;
    } cases[] = {
        // Even a name that a card field would be marked for elsewhere is its own here.
        {422, R"({"status":"error","error":{"code":"InvalidNumber","description":"The number."}})",
         "SmartGlocal Error: InvalidNumber"},
        {502, "<html>Bad gateway</html>", "SmartGlocal Error: RequestError"},
    };
    for (const auto& [status, body, told] : cases) {
        SCOPED_TRACE(body);
        processor.answer(status, std::string(body));
        bool was_told = false;
        when_shown(told, [&] {
            was_told = true;
            press_key(RAWKEY_RETURN);
        });
        click("DONE");
        await([&] { return was_told && !paywin_state().tokenising; });
        EXPECT_TRUE(has_window("New Card (Test)"));
        EXPECT_FALSE(card_group(CardField::number)->get(MUIA_InputGroup_ErrorFrame));
    }
    processor.answer(
        200,
        R"({"status":"ok","data":{"token":"tok_sg_1","info":{"card_type":"visa","masked_card_number":"424242******4242"}}})");
    click("DONE");
    await_text("visa *4242");
    // The public token from the parameters that were set at the start has to reach the processor
    // along with the card.
    EXPECT_THAT(processor.requests().back(), testing::HasSubstr("pt_local"));
}

TEST_F(CheckoutTest, ACardIsNotSavedWithoutACloudPassword) {
    open_desk_lamp_checkout();
    type_card();
    click("Save Information for future use");
    processor.answer(200, granted_token);
    bool told = false;
    when_shown("Please turn on Two-Step Verification", [&] {
        told = true;
        screenshot("new_card_save_needs_password");
        press_key(RAWKEY_RETURN);
    });
    click("DONE");
    await_text("visa *4242");
    EXPECT_TRUE(told);
    // This step accepts the warning that comes before the first payment.
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Pay 11");
    await_worn(robin, 80'001);
    // The refusal to save does not end the purchase: the card goes out as credentials for one
    // payment. A missing save flag reads as false here, so leaving it out and sending false both
    // pass.
    const Json credentials = server.last_request("payments.sendPaymentForm")["credentials"];
    EXPECT_EQ(localdc::name_of(credentials), "inputPaymentCredentials");
    EXPECT_FALSE(credentials.value("save", false));
}

TEST_F(CheckoutTest, AFailedPaymentSaysWhyAndTheCheckoutStaysOpen) {
    open_desk_lamp_checkout();
    enter_card();
    const struct {
        std::string_view error;
        std::string_view shown;
    } cases[] = {
        {"PAYMENT_FAILED", "Payment failed. Your card has not been billed."},
        {"BOT_PRECHECKOUT_FAILED", "The bot couldn't process your payment. Your card has not been billed."},
        {"BOT_PRECHECKOUT_TIMEOUT", "The bot didn't respond in time. Your card has not been billed."},
        {"PAYMENT_CREDENTIALS_INVALID", "Error: PAYMENT_CREDENTIALS_INVALID. Your card has not been billed."},
        {"INVOICE_ALREADY_PAID", "You have already paid for this item."},
        {"STARS_PAYMENT_REQUIRED", "Error: STARS_PAYMENT_REQUIRED"},
    };
    meanwhile([&] { press_key(RAWKEY_RETURN); }); // the warning, asked once
    for (const auto& [error, shown] : cases) {
        server.fail_next("payments.sendPaymentForm", {400, std::string(error)});
        // Twelve characters still tell the cases apart: "The bot coul" and "The bot didn" differ,
        // and so do "Error: PAYME" and "Error: STARS".
        bool told = false;
        // The requester may wrap the text, so its start is looked for.
        when_shown(shown.substr(0, 12), [&] {
            told = true;
            press_key(RAWKEY_RETURN);
        });
        click("Pay 11");
        await([&] { return told; });
        EXPECT_TRUE(has_window("Checkout (Test)")) << error;
        // The checkout must be ready to pay again after each failure, because the next case clicks
        // the same button without entering the card anew.
        EXPECT_FALSE(paywin_state().busy) << error;
    }
    // None of the six refused payments may have credited anything. The seventh goes through and
    // gives 20 + 500 - 350 = 170, with seven requests in all.
    EXPECT_EQ(stars_of(robin), 20);

    click("Pay 11");
    await_worn(robin, 80'001);
    EXPECT_EQ(stars_of(robin), 20 + 500 - 350);
    EXPECT_EQ(requests_of("payments.sendPaymentForm"), std::size(cases) + 1);
}

TEST_F(CheckoutTest, TheBanksPageOpensOnlyOverHttps) {
    set_invoice({{"verification_url", "https://bank.localhost/confirm/topup"}});
    open_desk_lamp_checkout();
    enter_card();
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Pay 11");
    wait_until([&] { return !opened().empty(); }, "the opener");
    EXPECT_EQ(opened(), "https://bank.localhost/confirm/topup\n");
    EXPECT_FALSE(has_window("Checkout (Test)"));
    EXPECT_TRUE(stars_window_open()) << "the Stars come once the bank has confirmed";

    set_invoice({{"verification_url", "http://bank.localhost/confirm/topup"}});
    // The Stars window stayed open, so the package can be clicked again. The card has to be
    // entered anew, because the first checkout closed and took its card with it.
    open_checkout("500 Stars");
    enter_card();
    bool told = false;
    when_shown("The payment page has an address", [&] {
        told = true;
        press_key(RAWKEY_RETURN);
    });
    click("Pay 11");
    await([&] { return told; });
    await_worker();
    // The opener's record still holds the first address alone, so the http one was not passed on.
    // The worker has finished by now, so a late opening would show.
    EXPECT_EQ(opened(), "https://bank.localhost/confirm/topup\n");
    EXPECT_FALSE(has_window("Checkout (Test)"));
}

TEST_F(CheckoutTest, TheTermsAreAgreedToBeforeTheWarningAndTheWarningBeforePaying) {
    set_invoice({{"bot", peer("Weather Bot")},
                 {"description", "Stars for gifts and services"},
                 {"terms_url", "https://shop.localhost/terms"},
                 {"recurring", true}});
    open_desk_lamp_checkout();
    EXPECT_TRUE(shows("Weather Bot"));
    EXPECT_TRUE(shows("Stars for gifts and services"));
    screenshot("checkout_with_bot");
    enter_card();

    // Accept without the tick asks again; the warning names the bot and the processor, and Cancel stops.
    int terms_asked = 0;
    bool warned = false;
    const std::string_view terms = "Subscribe and accept Terms of Service of Weather Bot?";
    // Three steps wait for the same question and are used in order: Accept without the tick, then
    // the tick, then Accept with it. Only the first two count, which is why 2 is expected below.
    when_shown(terms, [&] {
        ++terms_asked;
        screenshot("checkout_terms");
        click("Accept");
    });
    when_shown(terms, [&] {
        ++terms_asked;
        click("I agree to Terms of Service");
    });
    when_shown(terms, [&] { click("Accept"); });
    when_shown("Neither Telegram, nor Weather Bot will have access", [&] {
        warned = true;
        press_key(RAWKEY_ESC);
    });
    click("Pay 11");
    EXPECT_EQ(terms_asked, 2);
    EXPECT_TRUE(warned);
    // A payment sent in spite of the cancelled warning might still be on its way, so the worker
    // finishes before the requests are counted.
    await_worker();
    EXPECT_EQ(requests_of("payments.sendPaymentForm"), 0u);

    // The terms stay agreed to; the warning, not accepted, is asked again.
    warned = false;
    when_shown("Neither Telegram, nor Weather Bot will have access", [&] {
        // True only if the warning shows and the question about the terms does not, which proves
        // in one value that the terms were not asked again.
        warned = !shows(terms);
        press_key(RAWKEY_RETURN);
    });
    click("Pay 11");
    EXPECT_TRUE(warned);
    await_worn(robin, 80'001);
    EXPECT_EQ(requests_of("payments.sendPaymentForm"), 1u);
}

TEST_F(CheckoutTest, ABalanceThatGrowsElsewhereEndsThePurchase) {
    open_stars_window(desk_lamp(), 20);
    await_text("330 Stars Needed");
    {
        // The balance is changed in the world and then announced by an update, so the program
        // hears of it while the Stars window is open. Both have to say 400: that covers the lamp's
        // 350, so the gift is bought without a payment form and 50 remain.
        auto world = server.world();
        world->users.at(robin).settings["stars"] = 400;
        world->notify(
            robin, localdc::make("updateStarsBalance", {{"balance", localdc::make("starsAmount", {{"amount", 400}})}}));
    }
    await_worn(robin, 80'001);
    EXPECT_FALSE(stars_window_open());
    EXPECT_EQ(stars_of(robin), 50);
    EXPECT_TRUE(server.requests("payments.sendPaymentForm").empty());
}

// Pays with a card that the account has saved, so the checkout asks for the cloud password and not
// for a card. It builds on SavedCardTest and not on CheckoutTest, hence its own when_shown.
class SavedCardCheckoutTest : public SavedCardTest {
protected:
    /// Noor, with 250 Stars, buys the desk lamp: the Stars window opens, and its package of 250 goes to the checkout,
    /// which offers her saved Visa.
    void open_checkout_with_saved_card() {
        // Noor lacks 350 - 250 = 100 Stars.
        open_stars_window(desk_lamp(), 250);
        await_text("250 Stars");
        click("250 Stars");
        await_text("Visa *4242");
    }

    void when_shown(std::string_view text, std::function<void()> step) {
        meanwhile_when([this, text = std::string(text)] { return shows(text); }, std::move(step));
    }
};

TEST_F(SavedCardCheckoutTest, TheCloudPasswordIsAskedAgainWhenWrongOrWhenItsTemporaryOneIsRefused) {
    open_checkout_with_saved_card();
    server.fail_next("payments.sendPaymentForm", {400, "TMP_PASSWORD_INVALID"});

    std::vector<bool> wrong_line;
    // Makes a step that notes whether the error line shows and then answers the prompt. The
    // password is captured by value because the step runs after this call has returned, when a
    // reference to the parameter would dangle.
    const auto answer = [&](std::string_view password) {
        return [&, password] {
            wrong_line.push_back(shows("Wrong cloud password"));
            type(password);
            press_key(RAWKEY_RETURN);
        };
    };
    meanwhile([&] { press_key(RAWKEY_RETURN); }); // the warning
    when_shown("You saved the payment method", answer("not the password"));
    when_shown("Wrong cloud password", answer(localdc::cloud_password));
    // Refused at the payment, the temporary password is forgotten and the prompt comes back without an error line.
    when_shown("You saved the payment method", answer(localdc::cloud_password));
    click("Pay 5");
    await_worn(noor, 80'001);
    // The first prompt has no error line, the second follows the wrong password, and the third
    // follows the refused payment. The right password was given twice, so the payment was sent
    // twice.
    EXPECT_EQ(wrong_line, (std::vector{false, true, false}));
    EXPECT_EQ(requests_of("payments.sendPaymentForm"), 2u);
    // The request carries raw bytes and the world keeps hex digits, so one side is converted. The
    // default "-" is no hex text, so a temporary password missing from the world fails the
    // comparison.
    EXPECT_EQ(localdc::to_hex(
                  server.last_request("payments.sendPaymentForm")["credentials"]["tmp_password"].get<std::string>()),
              server.world()->users.at(noor).settings.value("tmp_password", "-"));
}

TEST_F(SavedCardCheckoutTest, ThePasswordPromptSaysWhyItAsksAgainAndAFailedOneIsTold) {
    open_checkout_with_saved_card();

    // Five wrong passwords in a row, and the service makes the account wait before the next.
    std::vector<std::string> lines;
    // Each step notes the line that the answer before it has caused, then gives its own answer. An
    // empty password means leaving the prompt with Esc.
    const auto answer = [&](std::string_view password) {
        return [&, password] {
            lines.push_back(shows("Wrong cloud password") ? "wrong" : shows("Too many tries") ? "wait" : "");
            if (password.empty())
                return press_key(RAWKEY_ESC);
            type(password);
            press_key(RAWKEY_RETURN);
        };
    };
    meanwhile([&] { press_key(RAWKEY_RETURN); }); // the warning
    when_shown("You saved the payment method", answer("not the password"));
    for (int i = 0; i < 4; ++i)
        when_shown("Wrong cloud password", answer("not the password"));
    // Even the right one waits.
    when_shown("Wrong cloud password", answer(localdc::cloud_password));
    when_shown("Too many tries", answer(""));
    click("Pay 5");
    await([&] { return lines.size() == 7 && !paywin_state().busy; });
    // Seven prompts: the first without a line, five that follow the five wrong passwords, and the
    // last, where even the right password has led to the wait.
    EXPECT_EQ(lines, (std::vector<std::string>{"", "wrong", "wrong", "wrong", "wrong", "wrong", "wait"}));
    EXPECT_TRUE(has_window("Checkout (Test)"));

    // A temporary password that the service does not give for another reason is told over the checkout.
    server.fail_next("account.getTmpPassword", {400, "SRP_ID_INVALID"});
    bool told = false;
    // No step for the warning is queued this time: it was accepted in the first round and is not
    // asked again.
    when_shown("You saved the payment method", [&] {
        type(localdc::cloud_password);
        press_key(RAWKEY_RETURN);
    });
    when_shown("Error: Could not generate tmp password.", [&] {
        told = true;
        press_key(RAWKEY_RETURN);
    });
    click("Pay 5");
    await([&] { return told && !paywin_state().busy; });
    EXPECT_EQ(notice(), "");
    EXPECT_TRUE(has_window("Checkout (Test)"));
    // This covers both rounds: the temporary password has to be there before a payment is sent, so
    // without one nothing goes out and the balance stays at 250.
    EXPECT_TRUE(server.requests("payments.sendPaymentForm").empty());
    EXPECT_EQ(stars_of(noor), 250);
}

} // namespace
