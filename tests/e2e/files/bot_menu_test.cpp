// A bot whose menu button opens a web app: its secure address may go to the browser, and no other does.

#include "e2e/files/files_test.h"
#include "gui/draw/glyph_button.h"

namespace {

using localdc::make;

class BotMenuTest : public FilesTest {
protected:
    /// The weather bot's menu button opens this address.
    void give_menu_address(std::string_view address) {
        const auto world = server.world();
        // Only the button is replaced. The bot's commands stay as they were, and the tests of
        // other schemes rely on that when they look for "/today". Tests call this before they open
        // the chat.
        world->users.at(world->named("Weather Bot")).full["bot_info"]["menu_button"] =
            make("botMenuButton", {{"text", "Forecast"}, {"url", address}});
    }

    // Returns right after the click. A test therefore sets down its answer to the question before
    // the call, and settles after it.
    void press_menu() {
        open_chat("Weather Bot", "19");
        await([&] { return main_window().bot_menu_button->get(MUIA_ShowMe) != 0; });
        await_worker();
        click(main_window().bot_menu_button);
    }

    static constexpr std::string_view question = "Mini apps don't run in Corvalen yet.";
};

TEST_F(BotMenuTest, AnHttpsAddressOpensInTheBrowserWhenAsked) {
    // The blanks, the ampersand, the semicolon and the $(...) would each mean something to a
    // shell, so an address handed on carelessly would arrive cut or changed.
    const std::string address = "https://forecast.invalid/app?hill=Ben%20Lomond&days=3;x=$(touch x)";
    give_menu_address(address);

    meanwhile([&] {
        EXPECT_TRUE(shows(question));
        screenshot("bot_menu_web_app");
        click("Cancel");
    });
    press_menu();
    settle();
    EXPECT_EQ(opened(), "") << "cancelled";
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe)) << "no command list either";

    meanwhile([&] { click("Open in browser"); });
    // The chat is open already, so the button is clicked directly.
    click(main_window().bot_menu_button);
    wait_until([&] { return !opened().empty(); }, "the opener");
    // The opener's record holds the argument in brackets and then the count of arguments, so a
    // split address would show another count than 1.
    EXPECT_EQ(opened(), "[" + address + "]\n1\n") << "the whole address, as one argument";
}

TEST_F(BotMenuTest, ALongAddressShowsTheEndOfItsHost) {
    // Cut from its start, this host would read as the bank's.
    give_menu_address("https://bank.example." + std::string(200, 'a') + ".elsewhere.invalid/app");

    meanwhile([&] {
        EXPECT_TRUE(shows(question));
        // The address breaks where the box's width ends, which the scale moves.
        std::string address = box_text();
        // A line break may fall inside the host, so the blanks are taken out before it is
        // searched.
        std::erase(address, ' ');
        EXPECT_THAT(address, testing::HasSubstr(".elsewhere.invalid")) << "where it leads";
        click("Cancel");
    });
    press_menu();
    settle();
    EXPECT_EQ(opened(), "");
}

TEST_F(BotMenuTest, TheButtonBearsTheBotsOwnLabel) {
    give_menu_address("https://forecast.invalid/app");
    open_chat("Weather Bot", "19");
    await([&] { return main_window().bot_menu_button->get(MUIA_ShowMe) != 0; });
    EXPECT_EQ(main_window().bot_menu_button->get(MUIA_GlyphButton_Text), "Forecast");
}

TEST_F(BotMenuTest, ABotWithCommandsOnlyHasTheUsualLabel) {
    // No address is given here, so the button falls back to "Menu".
    open_chat("Weather Bot", "19");
    await([&] { return main_window().bot_menu_button->get(MUIA_ShowMe) != 0; });
    EXPECT_EQ(main_window().bot_menu_button->get(MUIA_GlyphButton_Text), "Menu");
}

// A class of its own keeps the parameter away from the plain tests of BotMenuTest.
class OtherSchemeTest : public BotMenuTest, public testing::WithParamInterface<const char*> {};

TEST_P(OtherSchemeTest, IsNeverOfferedAndTheCommandsAreListedInstead) {
    give_menu_address(GetParam());
    press_menu();
    settle();
    EXPECT_FALSE(shows(question));
    EXPECT_TRUE(main_window().mention_list->get(MUIA_ShowMe));
    EXPECT_TRUE(shows_in(main_window().mention_list, "/today"));
    EXPECT_EQ(opened(), "");
}

// The last address has the right scheme but lacks the two slashes, so a check for "https:" alone
// would let it through.
INSTANTIATE_TEST_SUITE_P(BotMenuTest, OtherSchemeTest,
                         testing::Values("http://forecast.invalid/app", "file:///etc/passwd", "javascript:alert(1)",
                                         "https:forecast.invalid"));

} // namespace
