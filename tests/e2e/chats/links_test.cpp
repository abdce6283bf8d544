// What a link in a message, or a bot's answer, hands to the desktop, and when the user is asked first.

#include "core/service_settings.h"
#include "e2e/chats/chats_test.h"
#include "gui/session/open_chat/open_chat.h"
#include "localdc/world/text.h"

namespace {

using localdc::Json;
using localdc::make;

constexpr std::string_view question = "Open this link?";

class LinksTest : public ChatsTest {
protected:
    void SetUp() override {
        ChatsTest::SetUp();
        record_openings();
    }

    /// A message from Sam whose `linked` part is a link: to `address`, or to what it says when that is empty.
    void receive_link(std::string_view text, std::string_view linked, std::string_view address = {}) {
        const Json range = {{"offset", text.find(linked)}, {"length", linked.size()}};
        Json entity = address.empty() ? make("messageEntityUrl", range) : make("messageEntityTextUrl", range);
        if (!address.empty())
            entity["url"] = address;
        const auto world = server.world();
        world->post({.from = sam, .to = robin, .content = localdc::text_content(text, Json::array({entity}))});
    }

    /// Clicks the text, and answers the question with `answer` when one comes, after checking that it shows `address`;
    /// a question that should not come fails the test, and so does none where one should.
    void click_link(std::string_view text, std::string_view answer = {}, std::string_view address = {}) {
        bool asked = false;
        if (!answer.empty()) {
            meanwhile([this, &asked, answer = std::string(answer), address = std::string(address)] {
                asked = shows(question);
                EXPECT_TRUE(address.empty() || shows(address)) << "the address itself is shown";
                screenshot("link_question");
                desktop().button(SELECTUP); // The link answers the press, so the question opens while it is held.
                click(answer);
            });
        }
        click(message_with(text));
        EXPECT_EQ(asked, !answer.empty()) << text;
        EXPECT_FALSE(shows(question)) << text;
    }

    void await_openings(std::string_view expected) {
        wait_until([&] { return openings() == expected; }, expected);
    }
};

TEST_F(LinksTest, AnAddressHiddenBehindOtherTextIsShownAndAskedFor) {
    receive_link("Read their guide before the walk", "their guide", "https://elsewhere.example/guide");
    receive_link("The radar is at example.org/radar", "example.org/radar", "https://example.org/radar/");
    open_chat("Sam Okafor", "The radar is at");

    click_link("their guide", "Cancel", "https://elsewhere.example/guide");
    settle();
    EXPECT_EQ(openings(), "") << "cancelled";

    click_link("their guide", "Open");
    await_openings("[https://elsewhere.example/guide]\n");

    click_link("example.org/radar");
    await_openings("[https://elsewhere.example/guide]\n[https://example.org/radar/]\n");

    // An address too long to show whole still shows where it leads: the end of its host.
    const std::string host = "bank.example." + std::string(50, 'a') + "." + std::string(50, 'b') + "."
                             + std::string(50, 'c') + ".evil.example";
    receive_link("Sign in on the booking page", "the booking page", "https://" + host + "/login");
    await([&] { return view_shows("Sign in on"); });
    click_link("the booking page", "Cancel", "evil.example...");
    screenshot("long_link_question");
}

TEST_F(LinksTest, AMailLinkGivesOnlyItsAddressSubjectAndBodyAndOtherSchemesAsk) {
    receive_link("mailto:sam@example.org?Subject=Boots&attach=/etc/passwd&body=size%2042%0A&cc=x@example.org",
                 "mailto:sam@example.org?Subject=Boots&attach=/etc/passwd&body=size%2042%0A&cc=x@example.org");
    receive_link("Call tel:+441632960123", "tel:+441632960123");
    receive_link("Look in tg://settings", "tg://settings");
    open_chat("Sam Okafor", "Look in");

    click_link("mailto:sam");
    std::string expected = "[mailto:sam@example.org?subject=Boots&body=size%2042%0A]\n";
    await_openings(expected);

    click_link("tel:+441632960123", "Cancel");
    click_link("tg://settings", "Open");
    expected += "[tg://settings]\n";
    await_openings(expected);
    click_link("tel:+441632960123", "Open");
    expected += "[tel:+441632960123]\n";
    await_openings(expected);
}

TEST_F(LinksTest, ABotsAnswerWithAnAddressAsksBeforeItIsOpened) {
    server.answer(
        "messages.getBotCallbackAnswer",
        make("messages.botCallbackAnswer", {{"url", "https://forecast.invalid/game?id=7"}, {"cache_time", 0}}));
    open_chat("Weather Bot", "19");

    const auto press = [&](std::string_view answer, size_t times) {
        bool answered = false;
        meanwhile_when([&] { return shows(question); },
                       [this, &answered, answer = std::string(answer)] {
                           EXPECT_TRUE(shows("https://forecast.invalid/game?id=7")) << "the address itself is shown";
                           desktop().button(SELECTUP); // The answer may come while the button is still held.
                           click(answer);
                           answered = true;
                       });
        click(locate_in(main_window().chat_view, "Weekend").box.center());
        await_request("messages.getBotCallbackAnswer", times);
        wait_until([&] { return answered; }, "the question");
    };
    press("Cancel", 1);
    settle();
    EXPECT_EQ(openings(), "");
    press("Open", 2);
    await_openings("[https://forecast.invalid/game?id=7]\n");

    // An address that the program opens itself asks nothing, and nothing goes to the desktop.
    server.answer("messages.getBotCallbackAnswer",
                  make("messages.botCallbackAnswer",
                       {{"url", "https://" + service_settings().link_host() + "/fieldnotes"}, {"cache_time", 0}}));
    click(locate_in(main_window().chat_view, "Weekend").box.center());
    await_request("messages.getBotCallbackAnswer", 3);
    await([] { return gui_current_row() && gui_current_row()->title == "Field Notes"; });
    EXPECT_FALSE(shows(question));
    EXPECT_EQ(openings(), "[https://forecast.invalid/game?id=7]\n");
}

} // namespace
