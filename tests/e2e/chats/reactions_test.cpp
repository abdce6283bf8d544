/*
 * Checks reactions to the last message of the chat with Sam, from both ends: the chips on the
 * screen and the reactions that the server's world keeps. Clicks go out through the client, while
 * Sam's reaction is set in the world directly. The world can change before the screen does, so the
 * tests wait for each side before the next click. The last two tests let the service refuse a
 * reaction or leave it unanswered, and check the words of the box.
 */
#include "e2e/chats/chats_test.h"

namespace {

using localdc::Json;

class ReactionsTest : public ChatsTest {
protected:
    // The text by which the tests find the message on the screen. The helpers below take the
    // newest message in the world instead, so nothing may be written to this chat during a test.
    static constexpr std::string_view last_of_sam = "I'll put it in the car right now";

    void SetUp() override {
        ChatsTest::SetUp();
        open_chat("Sam Okafor", last_of_sam);
    }

    int32_t last_id() {
        const auto world = server.world();
        // The ids are in ascending order, so the last is the newest. The history must not be
        // empty.
        return *world->history(robin, sam).rbegin();
    }

    void react_as(localdc::Id user, std::string_view emoticon) {
        const auto world = server.world();
        localdc::Message* message = world->find_message(robin, sam, *world->history(robin, sam).rbegin());
        world->set_reactions(*message, user, Json::array({localdc::make("reactionEmoji", {{"emoticon", emoticon}})}));
    }

    /// Robin's reactions to the last message, as the service keeps them.
    std::vector<std::string> robins_reactions() {
        // last_id() asks for the world again while this handle is still held, so server.world()
        // must bear being nested.
        const auto world = server.world();
        std::vector<std::string> emoticons;
        for (const localdc::Reaction& reaction : world->message_at(robin, sam, last_id()).reactions) {
            if (reaction.user == robin)
                emoticons.push_back(reaction.reaction.value("emoticon", "?"));
        }
        return emoticons;
    }

    /// The strip under the last message where its chips stand, short of its time.
    Rect chips() {
        // The strip begins 8 pixels left of the text and right under it, 90 wide and 30 high. A
        // wider strip could take in digits of the time and mistake them for a count.
        const Rect text = locate_in(main_window().chat_view, last_of_sam).box;
        return {text.x - 8, text.bottom(), 90, 30};
    }
    Point chip(std::string_view count) {
        wait_until([&] { return shows_in(chips(), count); }, "a chip of " + std::string(count));
        // The wait above has seen the count, so the result of find() is used without a check.
        return ScreenText(desktop().picture(), chips()).find(count)->box.center();
    }
    bool chip_shows(std::string_view count) { return shows_in(chips(), count); }

    // The default argument is evaluated where the call stands, so a wait that runs out names the
    // line of the test and not this helper.
    void await_robins(const std::vector<std::string>& emoticons,
                      std::source_location where = std::source_location::current()) {
        wait_until([&] { return robins_reactions() == emoticons; },
                   "Robin's reactions, awaited in line " + std::to_string(where.line()));
    }
};

TEST_F(ReactionsTest, AreChosenChangedAndTakenBackByClicks) {
    react_as(sam, "🔥");

    // Sam's chip makes Robin's reaction Sam's; a second click takes it back.
    click(chip("1"));
    // The chip now counts Sam and Robin, so the next click has to look for a 2.
    await_robins({"🔥"});
    click(chip("2"));
    await_robins({});
    // The world has dropped the reaction already, but the chip may still show 2; the click on "1"
    // below needs the new count.
    await([&] { return !chip_shows("2"); });

    // A double click gives the default reaction in place of another, and takes it back.
    click(chip("1"));
    await_robins({"🔥"});
    double_click(message_with(last_of_sam));
    await_robins({"👍"});
    // Robin's thumb has replaced the fire, which falls back from 2 to Sam's 1.
    await([&] { return !chip_shows("2"); });
    screenshot("reactions_changed_light");
    main_window().menu_dark_theme->set(MUIA_Menuitem_Checked, true);
    screenshot("reactions_changed_dark");
    main_window().menu_dark_theme->set(MUIA_Menuitem_Checked, false);
    double_click(message_with(last_of_sam));
    await_robins({});
    EXPECT_EQ(log_text().find("REACTION_INVALID"), std::string::npos);
}

TEST_F(ReactionsTest, ARefusalIsToldAndChangesNothing) {
    server.fail_next("messages.sendReaction", {400, "REACTION_INVALID"});
    bool told = false;
    meanwhile([&] {
        told = shows("This reaction is not allowed in this chat.");
        press_key(RAWKEY_RETURN);
    });
    double_click(message_with(last_of_sam));
    await_request("messages.sendReaction");
    // The refusal must also be in the log, under the service's own name for it, while the box puts
    // it in plain words.
    await([&] { return (log_text().find("REACTION_INVALID") != std::string::npos); });
    await([&] { return told; });
    EXPECT_EQ(robins_reactions(), std::vector<std::string>{});
}

/// Without an answer the box says so in words, not with a sign in place of the service's reason.
TEST_F(ReactionsTest, AReactionThatGetsNoAnswerIsToldAsUncertain) {
    // The request arrives but gets no answer, so the client cannot know the outcome and must not
    // claim a failure.
    server.mishandle_next("messages.sendReaction", localdc::Mishap::ignore);
    std::string told;
    meanwhile([&] {
        told = box_text();
        press_key(RAWKEY_RETURN);
    });
    double_click(message_with(last_of_sam));
    await_request("messages.sendReaction");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told,
                testing::HasSubstr("Telegram did not answer: it is not known whether your reaction was changed."));
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("(?)")));
    EXPECT_EQ(robins_reactions(), std::vector<std::string>{});
}

} // namespace
