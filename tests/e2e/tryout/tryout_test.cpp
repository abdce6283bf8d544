#include "tryout_test.h"

#include "core/service_settings.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/windows/gifts/gift_card.h"
#include "platform/host/keys.h"

namespace {

using localdc::Json;
using testing::HasSubstr;

TEST_F(TryoutTest, EveryWebServiceIsOnThisMachine) {
    const ServiceSettings& settings = service_settings();
    for (const Endpoint* endpoint :
         {&settings.place_host, &settings.stripe_host, &settings.smartglocal_host, &settings.smartglocal_test_host})
        EXPECT_EQ(endpoint->host, "localhost");
    EXPECT_FALSE(settings.ca_file.empty());
}

TEST_F(TryoutTest, APlaceIsSearchedAtTheStandIn) {
    click(locate_in(main_window().chat_list, "Sam Okafor").box.center());
    await_text("Do you still have my head torch?");
    meanwhile([&] { click("Location"); });
    click(main_window().attach_button);
    await([&] { return shows("press Return"); });
    type("Berlin\n");
    await([&] { return shows("Brandenburger Tor"); });
    EXPECT_TRUE(shows("Alexanderplatz"));
    // Exactly one request is expected: typing the six letters sends nothing, and Return starts the
    // search.
    EXPECT_THAT(web_requests(), testing::ElementsAre(HasSubstr("GET /search?q=Berlin&")));
    click("Alexanderplatz");
    click("Send");
    await_request("messages.sendMedia");
    const Json point = server.last_request("messages.sendMedia")["media"]["geo_point"];
    EXPECT_DOUBLE_EQ(point["lat"].get<double>(), 52.5219);
    EXPECT_DOUBLE_EQ(point["long"].get<double>(), 13.4132);
}

/// As a newcomer buys a gift: the colour window from the account's Info, the gift's tab, its card, and the button that
/// buys it; with too few Stars, Stars are bought first with the test card.
TEST_F(TryoutTest, TheFirstAccountBuysStarsWithATestCardAndWearsTheGiftItBuys) {
    meanwhile([&] { click("My Profile"); });
    // The way to the main menu depends on the layout: the menu button where it is shown, otherwise
    // a point near the top of the folder bar at the side.
    if (main_window().menu_button->get(MUIA_ShowMe))
        click(main_window().menu_button);
    else
        click(point_in(main_window().folder_bar_side, 30, 20));
    await([&] { return has_window("Info"); });
    click("Your Name Color");
    await([&] { return has_window("Color preview") && shows("My Gifts"); });
    // The tab can show before the gift types have come, and until then there is no "Desk Lamp" to
    // locate.
    await([&] { return colorwin_state().gift_types_loaded; });
    click(locate_in(colorwin_part(PartKind::gifts), "Desk Lamp").box.center());
    await([&] { return shows_in(colorwin_part(PartKind::gifts), "#12"); });
    click(locate_in(colorwin_part(PartKind::gifts), "#12").box.center());
    // The button acts on the current choice, so it is clicked only once that choice says the gift
    // has to be bought first.
    await([&] { return colorwin_state().choice.buy_first[0]; });
    click(colorwin_part(PartKind::buttons));
    await([&] { return has_window("Send a Gift"); });
    click("BUY FOR");
    await_text("Do you want to buy");
    click("Buy for");

    // 50 Stars to start with leave 300 missing.
    await_text("300 Stars Needed");
    await_text("500 Stars"); // the packages come after the window
    click("500 Stars");
    await([&] { return has_window("Checkout (Test)"); });
    await_text("Payment Method");
    EXPECT_TRUE(shows("Stars Shop"));
    click("Pay 11");
    await_text("Card Number");

    // A declined test card is told and not kept; the good one gives a token.
    const auto type_card = [&](std::string_view number) {
        type(number);
        click(paywin_state().card.fields[static_cast<size_t>(CardField::expiry)]);
        type("1239");
        type("737");
        click("DONE");
    };
    // The field is looked up at each call, because the card window is closed and opened again
    // between the two cards.
    const auto number_field = [] { return paywin_state().card.fields[static_cast<size_t>(CardField::number)]; };
    type_card("4000000000000127"); // its code is refused
    await([&] {
        return paywin_state().card.groups[static_cast<size_t>(CardField::cvc)]->get(MUIA_InputGroup_ErrorFrame);
    });
    // Only the code's group may carry the error frame, or the user would be sent to correct a
    // number that is right.
    EXPECT_FALSE(paywin_state().card.groups[static_cast<size_t>(CardField::number)]->get(MUIA_InputGroup_ErrorFrame));
    click("CANCEL");
    await([&] { return !has_window("New Card (Test)"); });
    click("Pay 11");
    await_text("Card Number");
    ASSERT_EQ(std::string(number_field()->get(MUIA_String_Contents)), "");
    type_card("4242424242424242");
    await_text("visa *4242");

    bool warned = false;
    // Arranged before the payment starts, since the warning comes up during it. The flag is
    // checked afterwards, as the payment could also go through with no warning shown.
    meanwhile_when([&] { return shows("Neither Telegram, nor Stars Shop will have access"); },
                   [&] {
                       warned = true;
                       press_key(RAWKEY_RETURN);
                   });
    click("Pay 11");
    await([&] {
        const Json profile = server.world()->users.at(robin).profile;
        return profile.contains("emoji_status")
               && profile["emoji_status"].value("collectible_id", int64_t{0}) == 80'001;
    });
    EXPECT_TRUE(warned);
    // The gift costs 350, the 50 at hand plus the 300 missing. The 500 package covers the gap and
    // leaves 200.
    EXPECT_EQ(server.world()->users.at(robin).settings["stars"], 50 + 500 - 350);

    // The card went to the stand-in, and only its token to the service.
    const std::vector<std::string> web = web_requests();
    // One request for the refused card and one for the accepted card. The last "Pay 11" uses the
    // token already granted and adds none.
    ASSERT_EQ(web.size(), 2u);
    for (const std::string& line : web)
        EXPECT_THAT(line, HasSubstr("POST /v1/tokens"));
    const std::string credentials = server.last_request("payments.sendPaymentForm")["credentials"]["data"]["data"];
    EXPECT_THAT(credentials, HasSubstr("tok_localdc_"));
}

} // namespace
