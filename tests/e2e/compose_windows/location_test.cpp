/*
 * Drives the location window from the attach menu or a bot's keyboard to the messages.sendMedia
 * request it ends in. The LocationTest fixture points the program's place search at an HTTPS
 * server of the test's own, so a test sets the search answer first, types, and then reads both
 * what is shown and what was asked. BotLocationTest instead posts messages as a bot straight into
 * the test service's world and watches which reply keyboard the main window shows. Both fixtures
 * run each test twice, once per theme or once per order of events.
 */
#include "core/service_settings.h"
#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/widgets/button_grid.h"
#include "platform/host/keys.h"
#include "support/https/https_server.h"

namespace {

using localdc::Json;

/// Robin's program with a place search of its own.
class LocationTest : public ChatsTest, public testing::WithParamInterface<bool> {
protected:
    // The search host has to be in the settings before log_in, so that the program already has it
    // when the location window opens. Starting from service_settings() and changing one member
    // keeps the rest as the test service needs them.
    void SetUp() override {
        places.make_trusted();
        ServiceSettings settings = service_settings();
        settings.place_host = places.endpoint();
        set_service_settings(settings);
        log_in();
        if (GetParam())
            choose_menu("Dark Theme");
        open_chat("Sam Okafor", "Do you still have my head torch?");
        // These steps are handed over before the click that opens the menu, because they run while
        // the menu is up.
        meanwhile([&] {
            screenshot(look("attach_menu"));
            click("Location");
        });
        click(main_window().attach_button);
        // The hint to press Return marks the open window; the tests also take its absence as the
        // sign that the window has gone.
        await([&] { return shows("press Return"); });
    }

    // Gives the two theme runs separate pictures: "location_empty" becomes "location_empty_dark"
    // or "location_empty_light".
    std::string look(std::string_view window) { return std::string(window) + (GetParam() ? "_dark" : "_light"); }

    // Waits for the request first, since last_request reads what has already arrived.
    Json sent_media() {
        await_request("messages.sendMedia");
        return server.last_request("messages.sendMedia")["media"];
    }

    HttpsServer places;
};

// Text that reads as two numbers is taken as a position at once: Return shows it with six decimals
// and asks the search server nothing. The values sent are still the typed ones, 52.5163 and
// 13.3777.
TEST_P(LocationTest, TypedCoordinatesNeedNoSearch) {
    screenshot(look("location_empty"));
    type("52.5163, 13.3777\n");
    await([&] { return shows("52.516300, 13.377700"); });
    EXPECT_TRUE(shows("Coordinates"));
    EXPECT_FALSE(shows("OpenStreetMap contributors"));
    EXPECT_TRUE(places.requests().empty());
    screenshot(look("location_coordinates"));

    click("Send");
    const Json media = sent_media();
    EXPECT_EQ(media["_"], "inputMediaGeoPoint");
    EXPECT_DOUBLE_EQ(media["geo_point"]["lat"].get<double>(), 52.5163);
    EXPECT_DOUBLE_EQ(media["geo_point"]["long"].get<double>(), 13.3777);
    EXPECT_FALSE(shows("press Return"));
}

TEST_P(LocationTest, AFoundPlaceIsChosenFromTheResults) {
    places.answer(200, R"([{"lat":"56.7968","lon":"-5.0036","name":"Ben Nevis","display_name":"Ben Nevis, Highland"},
                           {"lat":"56.8127","lon":"-5.1038","name":"Glen Nevis Hut","display_name":"Glen Road, Fort William"}])");
    type("Nevis\n");
    await([&] { return shows("Glen Nevis Hut"); });
    EXPECT_TRUE(shows("OpenStreetMap contributors"));
    // ElementsAre also proves that one Return made one request, and the "&" after "Nevis" that the
    // query ended there.
    EXPECT_THAT(places.requests(), testing::ElementsAre(testing::HasSubstr("GET /search?q=Nevis&")));
    click("Glen Nevis Hut");
    EXPECT_EQ(times_shown("Glen Nevis Hut"), 2); // the chosen place above its map, and its row
    screenshot(look("location_results"));

    // A new search replaces the results; one that fails says so and keeps nothing to send.
    places.answer(503, "[]");
    // End puts the cursor behind "Nevis", so the typed " Hut" makes the search "Nevis Hut".
    press_key(RAWKEY_END);
    type(" Hut\n");
    await_text("Search failed");
    EXPECT_FALSE(shows("Highland"));
    click("Send"); // searches again in place of sending
    // The three are "Nevis", "Nevis Hut" and the repeat that Send made.
    await([&] { return places.requests().size() == 3; });

    places.answer(200, R"([{"lat":"56.8127","lon":"-5.1038","name":"Glen Nevis Hut","display_name":"Glen Road"}])");
    click("Nevis Hut"); // the search field
    type("\n");
    await([&] { return shows("Glen Road"); });
    // No row is clicked here: the single result of the new search is already the chosen place.
    click("Send");
    const Json media = sent_media();
    // A found place goes as a venue, its title from "name" and its address from "display_name",
    // where typed coordinates go as a bare point. The search gives "lat" as a string; the request
    // carries a number.
    EXPECT_EQ(media["_"], "inputMediaVenue");
    EXPECT_EQ(media["title"], "Glen Nevis Hut");
    EXPECT_EQ(media["address"], "Glen Road");
    EXPECT_DOUBLE_EQ(media["geo_point"]["lat"].get<double>(), 56.8127);
}

// Builds the content of a message with a keyboard of one row and one button. With `single_use` the
// program puts the keyboard away once it has been used.
Json reply_keyboard(std::string_view text, const Json& button, bool single_use) {
    const Json rows = Json::array({localdc::make("keyboardButtonRow", {{"buttons", Json::array({button})}})});
    Json content = localdc::make("message", {{"message", text}});
    content["reply_markup"] = localdc::make("replyKeyboardMarkup", {{"single_use", single_use}, {"rows", rows}});
    return content;
}

/// Whether the bot's newer keyboard comes before the place is sent or after.
enum class Order { place_first, keyboard_first };

class BotLocationTest : public ChatsTest, public testing::WithParamInterface<Order> {
protected:
    const localdc::Id bot = peer("Weather Bot");

    // Returns the key and not the id: ids belong to one user's box, while bot_messages_after
    // compares this key with messages read from the bot's box.
    localdc::MessageKey newest_message() {
        const auto world = server.world();
        return world->message_at(robin, bot, *world->history(robin, bot).rbegin()).key;
    }

    /// The ids, in the bot's own box, of its messages after `key`.
    std::vector<int32_t> bot_messages_after(localdc::MessageKey key) {
        const auto world = server.world();
        std::vector<int32_t> ids;
        for (const int32_t id : world->history(bot, robin)) {
            const localdc::Message& message = world->message_at(bot, robin, id);
            // The sender is checked too, because the place Robin sends is also newer than `key`
            // and has to stay.
            if (message.key > key && message.from == bot)
                ids.push_back(id);
        }
        return ids;
    }
    bool keyboard_shows(std::string_view label) {
        return main_window().bot_keyboard->is_shown() && shows_in(main_window().bot_keyboard, label);
    }
};

TEST_P(BotLocationTest, ABotsKeyboardForOneUseGoesAwayWithThePlaceItAskedFor) {
    const Json share = localdc::make(
        "keyboardButton", {{"text", "Share my location"}, {"type", localdc::make("buttonTypeRequestGeoLocation")}});
    server.world()->post(
        localdc::Message{.from = bot, .to = robin, .content = reply_keyboard("Where are you?", share, true)});
    await([&] { return list_shows("Where are you?"); });
    click(row_of("Weather Bot"));
    await([&] { return view_shows("Where are you?") && keyboard_shows("Share my location"); });
    // Taken before anything newer is posted, so that the later deletion spares the question
    // itself.
    const localdc::MessageKey asking = newest_message();

    click(locate_in(main_window().bot_keyboard, "Share my location").box.center());
    await([&] { return shows("press Return"); });
    type("47.5, -8.25\n");
    await([&] { return shows("47.500000, -8.250000"); });
    if (GetParam() == Order::keyboard_first) {
        const Json town =
            localdc::make("keyboardButton", {{"text", "Lucerne"}, {"type", localdc::make("buttonTypeDefault")}});
        server.world()->post(
            localdc::Message{.from = bot, .to = robin, .content = reply_keyboard("Or pick a town", town, false)});
        // The location window may cover it in the chat.
        await([&] { return list_shows("Or pick a town"); });
    }
    click("Send");
    await_request("messages.sendMedia");
    const Json request = server.last_request("messages.sendMedia");
    EXPECT_EQ(request["media"]["_"], "inputMediaGeoPoint");
    EXPECT_EQ(request["peer"]["user_id"], bot);

    // The bot answers the place with a keyboard of days: the newest keyboard is the one shown.
    await([&] { return view_shows("Pick a day below"); });
    await([&] { return keyboard_shows("Weekend"); });
    EXPECT_FALSE(shows_in(main_window().bot_keyboard, "Share my location"));

    // With the newer keyboards gone, the used one comes back put away, in either order.
    server.world()->delete_messages(bot, robin, bot_messages_after(asking), true);
    // The button that brings a keyboard back is shown while the keyboard is not: it is still
    // there, but put away as used.
    await([&] { return main_window().bot_keyboard_show->is_shown(); });
    EXPECT_FALSE(main_window().bot_keyboard->is_shown());
}

INSTANTIATE_TEST_SUITE_P(Orders, BotLocationTest, testing::Values(Order::place_first, Order::keyboard_first),
                         [](const testing::TestParamInfo<Order>& info) {
                             return info.param == Order::place_first ? "PlaceFirst" : "KeyboardFirst";
                         });

INSTANTIATE_TEST_SUITE_P(Themes, LocationTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
