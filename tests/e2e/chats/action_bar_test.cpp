// The wide button in place of the input, for a chat that has to be unblocked first.

#include "e2e/chats/chats_test.h"

namespace {

struct BlockedCase {
    // Title and history text go to open_chat together; the bar's text is what the test waits for,
    // clicks and at last expects to be gone.
    const char* chat;
    const char* history;
    const char* bar;
    bool started; ///< "/start" follows the unblocking.
};

class ActionBarTest : public ChatsTest, public testing::WithParamInterface<BlockedCase> {
protected:
    // The chat is blocked before the base set-up runs, so that the session starts out with the
    // block. The inner scope ends first, so the world is not held during that set-up.
    void SetUp() override {
        {
            auto world = server.world();
            world->users.at(robin).blocked.emplace(world->named(GetParam().chat), world->now());
        }
        ChatsTest::SetUp();
    }
};

TEST_P(ActionBarTest, UnblocksAndStartsABotAgain) {
    const BlockedCase& blocked = GetParam();
    open_chat(blocked.chat, blocked.history);
    await_text(blocked.bar);
    // Counted once the chat is open, so that only what the click brings is measured: after two
    // earlier messages, the bot's case must end at three and the user's at two.
    const size_t sent = server.requests("messages.sendMessage").size();
    click(blocked.bar);
    await_request("contacts.unblock");
    EXPECT_FALSE(server.world()->users.at(robin).blocked.contains(peer(blocked.chat)));
    // The worker is awaited so that a "/start" following the unblocking is in the list by now;
    // without that, finding none in the user's case would prove nothing.
    await_worker();
    const auto messages = server.requests("messages.sendMessage");
    if (blocked.started) {
        ASSERT_EQ(messages.size(), sent + 1);
        EXPECT_EQ(messages.back().body["message"], "/start");
    } else {
        EXPECT_EQ(messages.size(), sent);
    }
    // The input comes back in place of the bar.
    await_no_text(blocked.bar);
}

// The flag also names the test, so each value can stand only once: a second case with true would
// be another "Bot", and GoogleTest wants unique names.
INSTANTIATE_TEST_SUITE_P(Blocked, ActionBarTest,
                         testing::Values(BlockedCase{"Weather Bot", "/today", "RESTART", true},
                                         BlockedCase{"Sam Okafor", "Do you still have my head torch?", "UNBLOCK",
                                                     false}),
                         [](const auto& info) { return info.param.started ? "Bot" : "User"; });

} // namespace

namespace {

class OtherBarsTest : public ChatsTest {
protected:
    /// Opens a chat by its @name in a message from Sam.
    void follow(std::string_view name) {
        server.world()->send_text(sam, robin, "Have a look at @" + std::string(name));
        open_chat("Sam Okafor", "@" + std::string(name));
        click(message_with("@" + std::string(name)));
    }
};

TEST_F(OtherBarsTest, StartSendsExactlySlashStartToANewBot) {
    server.world()->add_user(
        {{"first_name", "Trail Bot"}, {"username", "trailbot"}, {"bot", true}, {"bot_info_version", 1}});
    follow("trailbot");
    await_text("START");
    click("START");
    await_request("messages.sendMessage");
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "/start");
}

TEST_F(OtherBarsTest, JoinChannelJoinsAChannelThatWeOnlyLookAt) {
    follow("nightsky");
    await_text("JOIN CHANNEL");
    click("JOIN CHANNEL");
    await_request("channels.joinChannel");
}

TEST_F(OtherBarsTest, AChannelMutedForEverIsUnmuted) {
    // Written straight into the service's world, so the program is restarted to read the setting
    // afresh before the chat is opened.
    server.world()->users.at(robin).dialogs.at(peer("Field Notes")).notify_settings["mute_until"] = 0x7FFFFFFF;
    restart();
    open_chat("Field Notes", "above the fog");
    await_text("UNMUTE NOTIFICATIONS");
    click("UNMUTE NOTIFICATIONS");
    await_request("account.updateNotifySettings");
    // A request without the field gives -1 here and fails, instead of passing for the 0 that
    // unmutes.
    EXPECT_EQ(server.last_request("account.updateNotifySettings")["settings"].value("mute_until", -1), 0);
}

} // namespace
