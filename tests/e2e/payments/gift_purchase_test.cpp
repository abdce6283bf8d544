/*
 * Drives gift purchases through the real windows with typed keys and clicks, against a local
 * service and a local card processor. A test sets balances and prices on the service, opens a
 * gift, confirms the question, and then compares what the windows show with what the service and
 * the processor were sent. When the balance is too small, the path goes on through the Stars
 * window, the checkout and the card form before the gift is paid for. Prepared answers and
 * failures apply to requests still to come, so they are set up before the click that causes the
 * request. Waits come before checks on anything that depends on an answer.
 */
#include "e2e/payments/payment_test.h"

namespace {

// Walks the longest path: the gift costs 350 Stars, the balance holds 20, a package of 500 is
// bought with a new card, and the gift is then paid from the balance. The card is first refused
// and then accepted.
TEST_F(PaymentTest, AGiftWithTooFewStarsIsBoughtThroughACardThatOnlyTheProcessorSees) {
    set_stars(robin, 20);
    open_gift(desk_lamp());
    screenshot("gift_preview");
    type("For my desk");
    EXPECT_TRUE(shows("For my desk"));
    click("BUY FOR");
    await_text("Do you want to buy");
    EXPECT_TRUE(shows("Desk Lamp #12"));
    EXPECT_TRUE(shows("Stars?"));
    screenshot("gift_confirm");
    click("Buy for");

    // The form shows that 330 are missing; the Stars window offers what covers them.
    await_text("330 Stars Needed");
    await_text("500 Stars");
    // A package of 100 would not cover the missing 330, so it is left out of the first list.
    EXPECT_FALSE(shows("100 Stars"));
    screenshot("stars_window");
    click("500 Stars");
    await([&] { return has_window("Checkout (Test)"); });
    await_text("Payment Method");
    screenshot("checkout");

    // Nothing is chosen yet, so paying asks for a card.
    click("Pay 11");
    await_text("Card Number");
    screenshot("new_card");
    // The answer has to be waiting before DONE, which is what sends the card to the processor.
    processor.answer(402, wrong_code);
    type(card_number);
    EXPECT_EQ(card_field(CardField::number)->get(MUIA_String_Contents), "4242 4242 4242 4242");
    // Only the expiry field is clicked. Its four digits fill it, the slash is put in by the field,
    // and the security code typed next lands in its own field without another click.
    click(card_field(CardField::expiry));
    type("1239");
    EXPECT_EQ(card_field(CardField::expiry)->get(MUIA_String_Contents), "12/39");
    type(security_code);
    click("DONE");
    // The refusal has to mark the field at fault and no other, so the number's group is checked
    // for the absence of the same frame.
    await([&] { return card_group(CardField::cvc)->get(MUIA_InputGroup_ErrorFrame); });
    EXPECT_FALSE(card_group(CardField::number)->get(MUIA_InputGroup_ErrorFrame));
    // The correction below relies on this: the backspaces go to whichever field holds the
    // keyboard.
    EXPECT_TRUE(card_field(CardField::cvc)->is_active());
    screenshot("new_card_wrong_code");

    processor.answer(200, granted_token);
    // Removes the three digits of the refused code. Otherwise the second try would not send 737
    // alone.
    for (int i = 0; i < 3; ++i)
        press_key(RAWKEY_BACKSPACE);
    type(security_code);
    click("DONE");
    await_text("visa *4242");
    EXPECT_FALSE(has_window("New Card (Test)"));

    // Handed over before the click on Pay, because the warning comes up while that click is being
    // dealt with. Return accepts it.
    meanwhile([&] {
        screenshot("checkout_warning");
        press_key(RAWKEY_RETURN);
    });
    click("Pay 11");
    await_worn(robin, 80'001);
    EXPECT_TRUE(owns(robin, 80'001));
    // The gift can be worn before the checkout has gone, so the closing is awaited separately.
    await([&] { return !has_window("Checkout (Test)"); });
    EXPECT_FALSE(has_window("Color preview")) << "the bought gift was put on and the window closed";
    // The card is charged once, for the package. The gift itself is paid through
    // payments.sendStarsForm.
    EXPECT_EQ(requests_of("payments.sendPaymentForm"), 1u);
    // The package is added before the price is taken: 20 + 500 - 350 leaves 170.
    EXPECT_EQ(stars_of(robin), 20 + 500 - 350);
    // The message typed before the detour through the card form must still be with the purchase at
    // its end.
    EXPECT_EQ(server.last_request("payments.sendStarsForm")["invoice"]["message"]["text"], "For my desk");

    // The card reached the processor, and nobody else.
    const std::vector<std::string> sent = processor.requests();
    // One request was refused with 402 and one granted with 200. The last one carries the
    // corrected code, and %5B and %5D are the square brackets of card[number] in form encoding.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_THAT(sent.back(), testing::HasSubstr("card%5Bnumber%5D=4242424242424242"));
    EXPECT_THAT(sent.back(), testing::HasSubstr("card%5Bcvc%5D=737"));
    const std::string heard = service_heard();
    // The token is what the service gets in place of the card. Finding it also shows that the
    // searches below look through a record that holds the payment.
    EXPECT_THAT(heard, testing::HasSubstr("tok_local_1"));
    // The number is looked for both as typed and in the spaced groups the field displays, since
    // either form could leak. The field name cvc would give away a security code sent along with
    // it.
    for (const std::string_view secret : {card_number, std::string_view("4242 4242"), std::string_view("cvc")}) {
        EXPECT_THAT(heard, testing::Not(testing::HasSubstr(secret)));
        EXPECT_THAT(log_text(), testing::Not(testing::HasSubstr(secret)));
    }
}

// A balance of 500 covers the price of 350, so no Stars window comes between the question and the
// purchase.
TEST_F(PaymentTest, TheMessagesEmojiButtonWritesAnEmojiFromThePicker) {
    set_stars(robin, 500);
    open_gift(desk_lamp());
    type("For my desk");
    // The button sits at the field's right end; the picker's first emoji under the left end of its search field.
    const Rect field = box_of(giftwin_state().message_group);
    // A std::function rather than a plain lambda, because the step names itself: while the picker
    // is not up yet, it queues itself again.
    const std::function<void()> pick = [&] {
        if (!shows("Search emoji"))
            return meanwhile(pick);
        screenshot("gift_emoji_picker");
        const Rect search = locate("Search emoji").box;
        EXPECT_GT(search.y, field.bottom()) << "the picker opens below the field";
        // The emoji has no text to locate it by, so its place is measured from the search field:
        // 16 units left of its left edge and 28 below its bottom, scaled to the screen.
        click(Point{search.x - scaled(16), search.bottom() + scaled(28)});
        meanwhile([&] { press_key(RAWKEY_ESC); });
    };
    // Queued before the button is clicked, so that the step is ready when the picker opens.
    meanwhile(pick);
    click(Point{field.right() - scaled(20 + 12), field.center().y});
    // Read without waiting, so the click above must not return before the picker's steps have run.
    const std::string written(giftwin_state().message->get(MUIA_String_Contents));
    EXPECT_TRUE(written.starts_with("For my desk")) << written;
    // Only growth is checked, since which emoji comes first in the picker is not fixed here.
    EXPECT_GT(written.size(), std::string_view("For my desk").size()) << "an emoji follows the text";
    EXPECT_TRUE(giftwin_state().message->is_active()) << "the keyboard goes back to the message";
    click("BUY FOR");
    await_text("Do you want to buy");
    click("Buy for");
    await_worn(robin, 80'001);
    const std::string sent = server.last_request("payments.sendStarsForm")["invoice"]["message"]["text"];
    EXPECT_TRUE(sent.starts_with("For my desk")) << sent;
    // The typed text has no colon, so one found here could only have come in with the emoji.
    EXPECT_EQ(sent.find(':'), std::string::npos) << "the service gets the emoji, not its code: " << sent;
}

TEST_F(PaymentTest, AProcessorThatAsksForTheCountryAndZipCodeGetsThemFromThePicker) {
    set_stars(robin, 20);
    // Set before the checkout is opened, so that the card form learns that it must ask for a
    // country and a zip code.
    server.world()->users.at(robin).settings["processor_parameters"] =
        R"({"publishable_key":"pk_test_local","need_country":true,"need_zip":true})";
    open_gift(desk_lamp());
    click("BUY FOR");
    await_text("Do you want to buy");
    click("Buy for");
    await_text("500 Stars");
    click("500 Stars");
    await_text("Payment Method");
    click("Pay 11");
    await_text("Card Number");
    type(card_number);
    click(card_field(CardField::expiry));
    type("1239");
    type(security_code);

    // Done with the country missing opens the picker; the search narrows it, and a click chooses.
    click("DONE");
    await([&] { return has_window("Select Country"); });
    // The picker covers the card form whole, so none of the form shows round its edges.
    EXPECT_TRUE(paywin_state().country_window->box().contains(paywin_state().card_window->box()));
    EXPECT_TRUE(shows_in(paywin_state().country_search, "Search")) << "the focused empty field says what it is for";
    type("Germ");
    await_text("Germany");
    // Germany matches the typed letters and France does not, which shows that the list was
    // narrowed and not just scrolled.
    EXPECT_FALSE(shows("France"));
    screenshot("card_country_picker");
    click("Germany");
    await([&] { return !has_window("Select Country"); });
    EXPECT_TRUE(shows("Germany")) << "the country row says which";
    EXPECT_TRUE(card_field(CardField::postcode)->is_active()) << "the zip code is next";
    type("10115");
    // Prepared only now, since the first DONE stopped at the missing country and sent nothing. The
    // count of one request below confirms that.
    processor.answer(200, granted_token);
    click("DONE");
    await_text("visa *4242");
    const std::vector<std::string> sent = processor.requests();
    ASSERT_EQ(sent.size(), 1u);
    // The form shows the country's name, but the processor is sent its two-letter code.
    EXPECT_THAT(sent.back(), testing::HasSubstr("card%5Baddress_country%5D=DE"));
    EXPECT_THAT(sent.back(), testing::HasSubstr("card%5Baddress_zip%5D=10115"));
}

/// Robin has 2,000 Stars and asks to buy the paper crane, whose seller has raised its price to 1,300 since its card
/// was opened.
class PriceChangeTest : public PaymentTest {
protected:
    // The order makes the case: the gift is opened at the old price of 1,200, the service then
    // raises it, and only afterwards is the question asked. Raising the price first would leave
    // nothing to disagree about.
    void SetUp() override {
        PaymentTest::SetUp();
        set_stars(robin, 2'000);
        open_gift(paper_crane());
        {
            // The block lets go of the world before the next click sets the windows to work again.
            auto world = server.world();
            for (Json& gift : world->users.at(peer("Maya Lindqvist")).settings["gifts"]) {
                if (gift["id"] == 80'002)
                    gift["resell_amount"][0]["amount"] = 1'300;
            }
        }
        click("BUY FOR");
        await_text("Do you want to buy");
    }
};

// Two clicks must lead to one form request, one question about the price and, once that is
// answered, one purchase.
TEST_F(PriceChangeTest, AChangedPriceAsksAgainAndADoubleClickBuysOnce) {
    EXPECT_FALSE(shows("Pay in Grams")) << "a gift priced in Stars alone has no currency to choose";
    // The form's answer waits until both clicks are in: once the question opens, a click is the user's answer to it.
    server.mishandle_next("payments.getPaymentForm", localdc::Mishap::hold_answer);
    double_click("Buy for");
    // The request has to have reached the service before the answers are released, or there might
    // be no held answer to let go.
    await([&] { return requests_of("payments.getPaymentForm") == 1; });
    server.release_answers();
    await([&] { return has_window("Price change!"); });
    // The new question covers the old one completely, so the click on Buy for further down reaches
    // the new button and not the one beneath.
    EXPECT_TRUE(giftwin_state().change_window->box().contains(giftwin_state().confirm_window->box()));
    EXPECT_TRUE(shows(gift_format_int(1'300)));
    screenshot("gift_price_change");
    EXPECT_EQ(requests_of("payments.getPaymentForm"), 1u);
    click("Buy for");
    await_worn(robin, 80'002);
    EXPECT_TRUE(owns(robin, 80'002));
    EXPECT_EQ(requests_of("payments.sendStarsForm"), 1u);
    // Paid at the raised price: 2,000 - 1,300 = 700. The old price would have left 800.
    EXPECT_EQ(stars_of(robin), 700);
}

// Stops at the question: neither half of the double click may count as an answer to it, so it must
// still be there.
TEST_F(PriceChangeTest, ADoubleClickWhileTheServiceIsSlowStillAsksAboutThePrice) {
    server.mishandle_next("payments.getPaymentForm", localdc::Mishap::hold_answer);
    double_click("Buy for");
    await([&] { return requests_of("payments.getPaymentForm") == 1; });
    server.release_answers();
    await([&] { return has_window("Price change!"); });
    EXPECT_EQ(requests_of("payments.getPaymentForm"), 1u);
}

/// The answer comes between the two clicks of a double click: the second lands on the question before it can have been
/// read, and does not answer it. A click of its own does.
TEST_F(PriceChangeTest, TheRestOfADoubleClickDoesNotAnswerThePriceChange) {
    // However long the answer takes on this machine, it comes between the halves of one double click.
    clock().set_pace(ManualClock::Pace::frozen);
    click("Buy for");
    await([&] { return has_window("Price change!"); });
    // The pointer is moved onto the new question's button first, so that the second half of the
    // double click really lands where it could buy.
    hover("Buy for");
    click_again();
    // Gives a wrongly accepted click time to take effect. Without this, the checks that nothing
    // happened could pass too early.
    settle();
    // With time moving again, the click below counts as a new one and not as the rest of the
    // double click.
    clock().set_pace(ManualClock::Pace::running);
    EXPECT_TRUE(has_window("Price change!"));
    EXPECT_EQ(requests_of("payments.sendStarsForm"), 0u);

    click("Buy for");
    await_worn(robin, 80'002);
    EXPECT_EQ(requests_of("payments.sendStarsForm"), 1u);
    EXPECT_EQ(stars_of(robin), 700);
}

// The gift is priced in Grams alone, so no choice of currency is offered and the shortfall is told
// in Grams too. The amount is in billionths: 2'500'000'000 is 2.5 Grams.
TEST_F(PaymentTest, AGramsOnlyGiftShowsWhatIsMissing) {
    open_gift(sea_glass());
    click("BUY FOR");
    await_text("The seller only accepts Grams as payment.");
    EXPECT_FALSE(shows("Pay in Stars"));
    screenshot("gift_confirm_grams");
    click("Buy for");
    await_text(gift_format_nano(2'500'000'000) + " Grams Needed");
    screenshot("gift_shortfall");
    click("Add Funds on the Marketplace");
    // The address goes to a program outside the windows, so its record is polled until something
    // arrives. The record ends an address with a newline, hence the one in the expected text.
    wait_until([&] { return !opened().empty(); }, "the opener");
    EXPECT_EQ(opened(), "https://fragment.com/ads/topup\n");
    // One close puts away the gift window together with its shortfall, while the preview it was
    // opened from stays.
    click_close_gadget();
    EXPECT_FALSE(has_window("Send a Gift"));
    EXPECT_TRUE(has_window("Color preview")) << "nothing was bought, so nothing is worn yet";
    EXPECT_TRUE(server.requests("account.updateEmojiStatus").empty());
}

TEST_F(PaymentTest, APurchaseThatTheBankMustConfirmOpensItsPage) {
    set_stars(robin, 500);
    // Marks the purchase of this one gift as needing confirmation, so the service answers with a
    // page to open and does not complete the sale.
    server.world()->users.at(robin).settings["unconfirmed_purchases"] = Json::array({"desklamp-12"});
    open_gift(desk_lamp());
    click("BUY FOR");
    await_text("Do you want to buy");
    click("Buy for");
    wait_until([&] { return !opened().empty(); }, "the opener");
    EXPECT_EQ(opened(), "https://bank.localhost/confirm/desklamp-12\n");
    // The rest happens outside the program, so the windows must not stay locked waiting for it.
    EXPECT_FALSE(giftwin_state().busy);
    EXPECT_TRUE(server.requests("account.updateEmojiStatus").empty());
}

// Goes through the windows mainly for their pictures, then uses the half-finished card form to
// check what locking leaves behind.
TEST_F(PaymentTest, TheWindowsReadInTheDarkTheme) {
    choose_menu("Dark Theme");
    open_gift(sea_glass());
    type("Thanks!");
    screenshot("dark_gift_preview");
    click("BUY FOR");
    await_text("The seller only accepts Grams as payment.");
    screenshot("dark_gift_confirm_grams");
    click("Buy for");
    await_text(gift_format_nano(2'500'000'000) + " Grams Needed");
    screenshot("dark_gift_shortfall");
    click_close_gadget();

    open_gift(desk_lamp());
    click("BUY FOR");
    await_text("Do you want to buy");
    screenshot("dark_gift_confirm");
    click("Buy for");
    // No balance was set here, so the whole price of 350 is missing.
    await_text("350 Stars Needed");
    await_text("500 Stars");
    // The pointer rests on the row so that the picture shows it highlighted.
    hover("More Options");
    screenshot("dark_stars_window");
    // Unfolds the packages that do not cover the shortfall, such as the one of 100.
    click("More Options");
    await_text("100 Stars");
    click("500 Stars");
    await_text("Payment Method");
    screenshot("dark_checkout");
    click("Pay 11");
    await_text("Card Number");
    // Part of a number is enough: the field must hold something for the lock to have anything to
    // forget.
    type("4242");
    screenshot("dark_new_card");

    // The lock closes every payment window at once and forgets what they held, without a question.
    about_to_lock();
    settle();
    for (const std::string_view title : {"Checkout (Test)", "New Card (Test)", "Send a Gift"})
        EXPECT_FALSE(has_window(title)) << title;
    EXPECT_FALSE(paywin_buying());
    EXPECT_EQ(paywin_state().form, nullptr);
    // The field outlives its window, so its contents can still be asked for and must be empty.
    EXPECT_EQ(card_field(CardField::number)->get(MUIA_String_Contents), "");
}

// Runs one purchase for each refusal. The balance of 500 covers the price, so the cases that fail
// at payments.sendStarsForm do get that far.
TEST_F(PaymentTest, TheServicesRefusalsAreToldAndEndThePurchaseOnlyWhenTheyMust) {
    set_stars(robin, 500);
    // A refusal may be told in words, passed over in silence, or, as with GIFT_SHOP_CLOSED, shown
    // as the bare code. Whether it ends the purchase is separate: the first case is silent and
    // still closes the gift.
    const struct {
        std::string_view method;
        std::string_view error;
        std::string_view told; ///< Empty when nothing is said.
        // True when the gift window must close by itself. Otherwise the question stays and the
        // loop has to put it away.
        bool ends;
    } cases[] = {
        {"payments.getPaymentForm", "STARGIFT_EXPORT_IN_PROGRESS", "", true},
        {"payments.getPaymentForm", "NO_PAYMENT_NEEDED", "", false},
        {"payments.getPaymentForm", "USER_DISALLOWED_STARGIFTS", "This user doesn't accept gifts.", true},
        {"payments.sendStarsForm", "STARGIFT_ALREADY_BURNED", "This gift was burned in crafting.", false},
        {"payments.sendStarsForm", "STARGIFT_MESSAGE_INVALID", "This user doesn't accept gifts with comments", false},
        {"payments.sendStarsForm", "GIFT_SHOP_CLOSED", "GIFT_SHOP_CLOSED", false},
    };
    for (const auto& [method, error, told, ends] : cases) {
        SCOPED_TRACE(error);
        open_gift(desk_lamp());
        type("For my desk");
        click("BUY FOR");
        await_text("Do you want to buy");
        // Requests add up over the cases, so the wait below compares with the count from before
        // this click.
        const size_t asked = requests_of(method);
        const std::string before = notice();
        server.fail_next(method, {400, std::string(error)});
        // Told over the question, where it is seen, and not in the chat view beneath the windows.
        bool was_told = false;
        if (!told.empty())
            tell_awaited(told, was_told);
        click("Buy for");
        // Both halves are needed: busy is also false before the click takes effect, and the count
        // alone rises while the answer is still on its way.
        await([&] { return requests_of(method) > asked && !giftwin_state().busy; });
        EXPECT_EQ(was_told, !told.empty());
        EXPECT_EQ(notice(), before);
        EXPECT_EQ(has_window("Send a Gift"), !ends);
        EXPECT_TRUE(has_window("Color preview"));
        EXPECT_FALSE(owns(robin, 80'001));
        // The windows have closed themselves, so there is nothing left to cancel before the next
        // case opens the gift again.
        if (ends)
            continue;
        // The question stays, and may be answered again or put away.
        EXPECT_TRUE(shows("Do you want to buy"));
        click("Cancel");
        EXPECT_FALSE(shows("Do you want to buy"));
        click_close_gadget();
        EXPECT_FALSE(has_window("Send a Gift"));
    }
    EXPECT_TRUE(server.requests("account.updateEmojiStatus").empty());
    EXPECT_EQ(stars_of(robin), 500);
}

// Losing the form is harmless and may be retried. Losing the answer to the purchase leaves its
// outcome unknown, so the windows close and no second try is offered.
TEST_F(PaymentTest, AFormThatCameNotIsToldAndAPurchaseWhoseAnswerWasLostIsNotOfferedAgain) {
    set_stars(robin, 2'000);
    open_gift(paper_crane());
    click("BUY FOR");
    await_text("Do you want to buy");

    // Nothing was bought: the question stays, and may be answered again.
    server.mishandle_next("payments.getPaymentForm", localdc::Mishap::drop_before);
    bool told = false;
    tell_awaited("Telegram could not be reached.", told);
    click("Buy for");
    await([&] { return told; });
    EXPECT_FALSE(giftwin_state().busy);
    EXPECT_TRUE(shows("Do you want to buy"));
    EXPECT_TRUE(server.requests("payments.sendStarsForm").empty());

    // The service sold it, but the answer was lost: a second try could buy it twice.
    server.mishandle_next("payments.sendStarsForm", localdc::Mishap::drop_after);
    // The same flag serves both messages, so it is cleared before the second is awaited.
    told = false;
    tell_awaited("No answer came for the purchase.", told);
    click("Buy for");
    await([&] { return told && !has_window("Send a Gift"); });
    EXPECT_FALSE(has_window("Send a Gift"));
    EXPECT_TRUE(has_window("Color preview"));
    EXPECT_EQ(requests_of("payments.sendStarsForm"), 1u);
    // The service's own record shows the sale went through: the gift has changed hands and 2,000 -
    // 1,200 = 800 is left, though the windows never heard of it.
    EXPECT_TRUE(owns(robin, 80'002));
    EXPECT_EQ(stars_of(robin), 800);
}

// The limit is 255 characters. The count stays empty with 9 left, appears at 8, and goes below
// zero once the text is too long.
TEST_F(PaymentTest, AMessageLongerThanTheServiceTakesCountsBelowZeroAndHoldsTheBuyButton) {
    set_stars(robin, 350);
    open_gift(desk_lamp());
    TextEdit* message = giftwin_state().message;

    // An edit that keeps the preview's height paints the card again over what lay beneath it, just as a whole
    // redraw does.
    type("Hi");
    // Samples a grid of about 24 rows by 16 columns, starting 2 pixels inside the edge. The box
    // must be at least 24 pixels high and 16 wide, or a step would be zero and its loop would not
    // end.
    const auto card_pixels = [&] {
        const Rect box = box_of(giftwin_state().preview);
        std::vector<Rgb> seen;
        for (int y = box.y + 2; y < box.bottom(); y += box.height / 24)
            for (int x = box.x + 2; x < box.right(); x += box.width / 16)
                seen.push_back(pixel(Point{x, y}));
        return seen;
    };
    // The reference is taken with "Hi" on the card. Typing and deleting one character brings back
    // the same text through two small edits, which must leave the same pixels.
    const std::vector<Rgb> typed = card_pixels();
    const int height = giftwin_state().preview_height;
    type("!");
    press_key(RAWKEY_BACKSPACE);
    // The comparison means something only if the height did not change, since another height would
    // move the sampled points.
    EXPECT_EQ(giftwin_state().preview_height, height);
    EXPECT_EQ(card_pixels(), typed);
    giftwin_redraw_preview();
    EXPECT_EQ(card_pixels(), typed);
    for (int i = 0; i < 2; ++i)
        press_key(RAWKEY_BACKSPACE);

    // The field is empty again by now, so 246 characters leave 9. One more leaves 8, and nine more
    // make 256, one over the limit.
    type(std::string(246, 'a'));
    EXPECT_EQ(message->get(MUIA_TextEdit_StatusText), "");
    type("a");
    EXPECT_EQ(message->get(MUIA_TextEdit_StatusText), "8");
    type(std::string(9, 'a'));
    EXPECT_EQ(message->get(MUIA_TextEdit_StatusText), "-1");
    screenshot("gift_message_too_long");
    click("BUY FOR");
    EXPECT_FALSE(shows("Do you want to buy"));
    EXPECT_TRUE(message->is_active()) << "the keyboard is back in the message";

    // Takes the text back to exactly 255 characters, which is allowed: a count of zero does not
    // hold the button.
    press_key(RAWKEY_BACKSPACE);
    EXPECT_EQ(message->get(MUIA_TextEdit_StatusText), "0");
    // The box starts out ticked, so this click turns it off and the name is sent with the gift.
    click("Hide My Name");
    click("BUY FOR");
    await_text("Do you want to buy");
    // Exactly the price in the balance pays at once.
    click("Buy for");
    await_worn(robin, 80'001);
    EXPECT_EQ(notice(), "Desk Lamp #12 is now yours.");
    EXPECT_EQ(stars_of(robin), 0);
    EXPECT_TRUE(server.requests("payments.getStarsTopupOptions").empty()) << "no Stars were offered";
    const Json invoice = server.last_request("payments.sendStarsForm")["invoice"];
    EXPECT_EQ(invoice["message"]["text"], std::string(255, 'a'));
    EXPECT_TRUE(invoice.value("show_name", false)) << "the name is shown once Hide My Name is off";
    // A missing entry counts as false here, so a purchase in Stars may either leave it out or send
    // false.
    EXPECT_FALSE(server.last_request("payments.getPaymentForm")["invoice"].value("ton", false));
}

// The gift window waits behind the Stars window, so closing the one in front has to end both, with
// nothing spent and nothing said.
TEST_F(PaymentTest, ClosingTheStarsWindowEndsThePurchase) {
    open_stars_window(desk_lamp(), 20);
    await_text("330 Stars Needed");
    click_close_gadget();
    await([&] { return !has_window("Send a Gift"); });
    EXPECT_FALSE(shows("330 Stars Needed"));
    EXPECT_TRUE(has_window("Color preview"));
    EXPECT_TRUE(server.requests("payments.sendStarsForm").empty());
    EXPECT_EQ(stars_of(robin), 20);
    EXPECT_EQ(notice(), "");
}

TEST_F(PaymentTest, WhatTheStarsPurchaseCannotDoIsToldOverTheWindowInFront) {
    set_stars(robin, 20);
    open_gift(desk_lamp());
    click("BUY FOR");
    await_text("Do you want to buy");
    const std::string before = notice();

    // The Stars window is open: that its packages did not come is told over it, and it stays.
    server.fail_next("payments.getStarsTopupOptions", {400, "STARS_TOPUP_UNAVAILABLE"});
    bool told = false;
    meanwhile_when([this] { return shows("STARS_TOPUP_UNAVAILABLE"); },
                   [&] {
                       told = true;
                       screenshot("stars_window_told");
                       // Return puts the message away.
                       press_key(RAWKEY_RETURN);
                   });
    click("Buy for");
    await([&] { return told; });
    await_text("330 Stars Needed");
    EXPECT_EQ(notice(), before);
    EXPECT_TRUE(paywin_buying());
    click("Close");
    await([&] { return !has_window("Send a Gift"); });

    // Before the Stars window opens only the gift's windows are up: the status that did not come is told over them,
    // and the purchase ends.
    open_gift(desk_lamp());
    click("BUY FOR");
    await_text("Do you want to buy");
    // The gift's form reads the balance once, and the Stars purchase again.
    const size_t statuses = requests_of("payments.getStarsStatus");
    // Holding the first reading makes it possible to fail the second alone. The failure is set
    // only after the first has arrived, since otherwise it would hit the gift's own reading.
    server.mishandle_next("payments.getStarsStatus", localdc::Mishap::hold_answer);
    click("Buy for");
    await([&] { return requests_of("payments.getStarsStatus") == statuses + 1; });
    server.fail_next("payments.getStarsStatus", {400, "STARS_STATUS_UNAVAILABLE"});
    told = false;
    // Noted while the message is up, because the gift's windows close once it has been answered.
    bool gift_windows_behind = false;
    meanwhile_when([this] { return shows("STARS_STATUS_UNAVAILABLE"); },
                   [&] {
                       told = true;
                       gift_windows_behind = has_window("Send a Gift");
                       press_key(RAWKEY_RETURN);
                   });
    server.release_answers();
    await([&] { return told && !has_window("Send a Gift"); });
    EXPECT_TRUE(gift_windows_behind);
    EXPECT_EQ(notice(), before);
    EXPECT_FALSE(shows("Stars Needed"));
    EXPECT_FALSE(paywin_buying());
    EXPECT_TRUE(has_window("Color preview"));
    EXPECT_TRUE(server.requests("payments.sendStarsForm").empty());
}

TEST_F(PaymentTest, AGiftOpenedAgainWhileTheStarsWindowBuysForTheFirstCanBeLeft) {
    open_stars_window(desk_lamp(), 20);
    await_text("330 Stars Needed");

    // The gift once more, while the Stars window still buys for its first purchase, whose windows have gone. The
    // Stars window lies over the gift grid, so the gift is opened as the grid opens it.
    std::optional<bool> bought;
    giftwin_open_gift(desk_lamp(), nullptr, 0, true, [&](bool result) { bought = result; });
    await([&] { return has_window("Send a Gift") && !shows("330 Stars Needed"); });
    click("BUY FOR");
    await_text("Do you want to buy");
    click("Buy for");
    // The first form request was made on the way to the Stars window and this is the second. With
    // busy false as well, the new purchase is not left waiting.
    await([&] { return requests_of("payments.getPaymentForm") == 2 && !giftwin_state().busy; });
    EXPECT_TRUE(shows("330 Stars Needed")) << "the Stars window comes to the front";
    // Not held waiting for an answer that never comes: once the Stars window is put away, so can the question and
    // the gift.
    click("Close");
    await([&] { return !paywin_buying(); });
    EXPECT_TRUE(has_window("Send a Gift"));
    click("Cancel");
    EXPECT_FALSE(shows("Do you want to buy"));
    click_close_gadget();
    await([&] { return !has_window("Send a Gift"); });
    // Leaving the gift must report a result, and it must say that nothing was bought.
    EXPECT_EQ(bought, false);
    EXPECT_TRUE(server.requests("payments.sendStarsForm").empty());
}

TEST_F(PaymentTest, WhileTheServiceIsAskedTheWindowsStayAndAnUnreadBalanceBuysNothing) {
    set_stars(robin, 500);
    {
        // Sold in Grams too, so that there is a currency to switch to.
        auto world = server.world();
        // The gift is found by its id, whoever owns it, and gets a second price of one Gram beside
        // the one in Stars.
        for (auto& [id, user] : world->users) {
            for (Json& gift : user.settings["gifts"]) {
                if (gift["id"] == 80'001)
                    gift["resell_amount"].push_back(localdc::make("starsTonAmount", {{"amount", 1'000'000'000}}));
            }
        }
    }
    open_gift(desk_lamp());
    EXPECT_FALSE(server.requests().empty());
    click("BUY FOR");
    await_text("Do you want to buy");
    server.mishandle_next("payments.getPaymentForm", localdc::Mishap::hold_answer);
    click("Buy for");
    await([&] { return requests_of("payments.getPaymentForm") == 1; });
    // Stops the test if the request is already over, because the clicks below check something only
    // while it is pending.
    ASSERT_TRUE(giftwin_state().busy);
    // Three ways out are tried in turn, closing, cancelling and changing the currency, and none
    // may take effect while the form is on its way.
    click_close_gadget();
    click("Cancel");
    click("Pay in Grams");
    EXPECT_FALSE(giftwin_state().in_grams) << "the currency stays while its form is asked for";
    EXPECT_TRUE(shows("Do you want to buy"));
    EXPECT_TRUE(has_window("Send a Gift"));

    // The form comes, but the balance cannot be read: a shortfall would be a guess.
    server.fail_next("payments.getStarsStatus", {500, "INTERNAL_SERVER_ERROR"});
    bool told = false;
    tell_awaited("Your balance could not be read.", told);
    server.release_answers();
    await([&] { return told; });
    EXPECT_FALSE(giftwin_state().busy);
    EXPECT_FALSE(shows("Stars Needed"));
    EXPECT_TRUE(server.requests("payments.sendStarsForm").empty());

    // The failure was for one request only, so the same question can now be answered and pays 350
    // out of 500.
    click("Buy for");
    await_worn(robin, 80'001);
    EXPECT_EQ(stars_of(robin), 150);
}

TEST_F(PaymentTest, AGiftForSaleInBothCurrenciesIsPaidInTheOneChosen) {
    {
        auto world = server.world();
        for (Json& gift : world->users.at(peer("Maya Lindqvist")).settings["gifts"]) {
            if (gift["id"] == 80'002)
                gift["resell_amount"].push_back(localdc::make("starsTonAmount", {{"amount", 1'500'000'000}}));
        }
        // Two Grams against a price of one and a half, so half a Gram must be left at the end.
        world->users.at(robin).settings["ton"] = 2'000'000'000;
    }
    open_gift(paper_crane());
    click("BUY FOR");
    await_text("Pay in Grams");
    // The question and the button follow the choice.
    const auto asks_in = [&](bool grams) {
        // The two prices are in different units: billionths of a Gram, and whole Stars.
        const uint64_t price = grams ? 1'500'000'000 : 1'200;
        return giftwin_state().in_grams == grams && giftwin_state().confirm_label.view() == gift_buy_label(grams, price)
               && shows_in(giftwin_state().confirmation, grams ? "Grams" : "Stars")
               && shows_in(giftwin_state().confirmation, grams ? gift_format_nano(price) : gift_format_int(price));
    };
    EXPECT_TRUE(asks_in(false));
    click("Pay in Grams");
    EXPECT_TRUE(asks_in(true));
    screenshot("gift_confirm_grams_chosen");
    click("Pay in Stars");
    EXPECT_TRUE(asks_in(false));
    click("Pay in Grams");
    click("Buy for");
    await_worn(robin, 80'002);
    EXPECT_TRUE(server.last_request("payments.sendStarsForm")["invoice"].value("ton", false));
    EXPECT_EQ(server.world()->users.at(robin).settings["ton"], 500'000'000);
    EXPECT_EQ(stars_of(robin), 0) << "no Stars were spent";
}

// The price of 350 leaves 100 missing from a balance of 250. The package of 250 is paid with a
// saved card, which leads past the card form and asks for the cloud password instead.
TEST_F(SavedCardTest, ASavedCardPaysAfterTheCloudPasswordWithTheTemporaryOneAsItWasGiven) {
    set_stars(noor, 250);
    open_gift(desk_lamp());
    click("BUY FOR");
    await_text("Do you want to buy");
    click("Buy for");
    await_text("100 Stars Needed");
    await_text("250 Stars");
    click("250 Stars");
    await_text("Visa *4242");
    EXPECT_TRUE(processor.requests().empty());

    // The chooser lists the titles as they are, but a bar cannot split one in two.
    meanwhile([&] {
        screenshot("checkout_methods");
        EXPECT_TRUE(shows("Master/Card *5555"));
        click("Master/Card *5555");
    });
    // Opens the chooser, which the step above then answers by picking the second card.
    click("Payment Method");
    await_text("*Master|Card *5555");

    // The steps are used in the order given: the first answers the warning, and the second types
    // the password that is asked for after it.
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    meanwhile([&] {
        EXPECT_TRUE(shows("You saved the payment method"));
        screenshot("checkout_password");
        type(localdc::cloud_password);
        press_key(RAWKEY_RETURN);
    });
    click("Pay 5");
    await_worn(noor, 80'001);
    // 250 + 250 - 350 leaves 150.
    EXPECT_EQ(stars_of(noor), 250 + 250 - 350);

    const Json credentials = server.last_request("payments.sendPaymentForm")["credentials"];
    EXPECT_EQ(localdc::name_of(credentials), "inputPaymentCredentialsSaved");
    EXPECT_EQ(credentials["id"], "card-9");
    // The temporary password is raw bytes and the service keeps it as hex, so it is converted
    // before comparing. The default "-" is no hex text, so a password that was never issued cannot
    // match.
    EXPECT_EQ(localdc::to_hex(credentials["tmp_password"].get<std::string>()),
              server.world()->users.at(noor).settings.value("tmp_password", "-"));
    EXPECT_EQ(credentials["tmp_password"].get<std::string>().size(), 32u);
    EXPECT_TRUE(processor.requests().empty()) << "a saved card needs no processor";
    // The cloud password was typed in this run, so the log is searched to make sure it was not
    // written down.
    EXPECT_THAT(log_text(), testing::Not(testing::HasSubstr(localdc::cloud_password)));
}

} // namespace
