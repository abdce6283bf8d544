// What the user learns after pressing a button under a bot's message.

#include "e2e/chats/chats_test.h"

#include <gmock/gmock.h>

namespace {

using localdc::Json;
using localdc::make;

/// How the service meets the press of the weather bot's "Weekend" button, and what the box that follows says.
struct PressCase {
    const char* name;
    std::function<void(localdc::TestServer&)> arrange;
    const char* shown; ///< What tells that the box is there.
    const char* told;
    const char* title = "Weekend"; ///< A failure's box is titled with the button that was pressed.
};

Json answer(Json fields) {
    fields["cache_time"] = 0;
    return make("messages.botCallbackAnswer", std::move(fields));
}

class BotButtonsTest : public ChatsTest {
protected:
    Point weekend_button() { return locate_in(main_window().chat_view, "Weekend").box.center(); }

    /// Presses the button and keeps what the box that follows says, and its title.
    std::pair<std::string, std::string> press(const char* shown) {
        const size_t asked_before = server.requests("messages.getBotCallbackAnswer").size();
        std::string told;
        std::string title;
        meanwhile_when([&] { return shows(shown); },
                       [&] {
                           told = box_text();
                           title = static_cast<const host::HeadlessWindow*>(desktop().active_window())->options().title;
                           press_key(RAWKEY_RETURN);
                       });
        click(weekend_button());
        await_request("messages.getBotCallbackAnswer", asked_before + 1);
        await([&] { return !told.empty(); });
        return {told, title};
    }
};

/// An answer shows as a notice or, as an alert, in a box; a refusal or a missing answer is told in a box.
TEST_F(BotButtonsTest, APressedButtonTellsTheAnswerOrWhyThereIsNone) {
    const PressCase cases[] = {
        {"alert",
         [](localdc::TestServer& dc) {
             dc.answer("messages.getBotCallbackAnswer", answer({{"alert", true}, {"message", "Umbrellas out"}}));
         },
         "Umbrellas", "Umbrellas out", "Corvalen"},
        {"refused",
         [](localdc::TestServer& dc) {
             dc.fail_next("messages.getBotCallbackAnswer", {400, "BOT_RESPONSE_TIMEOUT"});
         },
         "did not take", "The bot did not take the button press (BOT_RESPONSE_TIMEOUT)."},
        {"unanswered",
         [](localdc::TestServer& dc) { dc.mishandle_next("messages.getBotCallbackAnswer", localdc::Mishap::ignore); },
         "did not answer", "Telegram did not answer: it is not known whether the bot got the button press."},
    };
    open_chat("Weather Bot", "19");
    for (const PressCase& press_case : cases) {
        SCOPED_TRACE(press_case.name);
        press_case.arrange(server);
        const auto [told, title] = press(press_case.shown);
        EXPECT_THAT(told, testing::HasSubstr(press_case.told));
        EXPECT_EQ(title, press_case.title);
    }
}

/// While the bot's answer is on its way the press says that it waits, and pressing again sends nothing; the answer
/// then takes the place of that notice.
TEST_F(BotButtonsTest, APressThatWaitsLooksWaitingAndIsSentOnce) {
    open_chat("Weather Bot", "19");
    server.mishandle_next("messages.getBotCallbackAnswer", localdc::Mishap::hold_answer);
    click(weekend_button());
    await_request("messages.getBotCallbackAnswer");
    await([&] { return view_shows("Waiting for the bot..."); });
    screenshot("bot_button_waiting");
    // The worker waits for the answer, so a second command would only be taken after it.
    click(weekend_button());
    EXPECT_TRUE(view_shows("Waiting for the bot..."));

    server.release_answers();
    await([&] { return view_shows("Forecast updated"); });
    EXPECT_FALSE(view_shows("Waiting for the bot..."));
    await([&] { return view_shows("showers on Saturday"); });
    await_worker();
    EXPECT_EQ(server.requests("messages.getBotCallbackAnswer").size(), 1u);
}

} // namespace
