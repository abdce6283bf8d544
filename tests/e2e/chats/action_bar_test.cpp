// The wide button in place of the input, for a chat that has to be unblocked first.

#include "e2e/chats/chats_test.h"

namespace {

struct BlockedCase {
    const char* chat;
    const char* history;
    const char* bar;
    bool started; ///< "/start" follows the unblocking.
};

class ActionBarTest : public ChatsTest, public testing::WithParamInterface<BlockedCase> {
protected:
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
    const size_t sent = server.requests("messages.sendMessage").size();
    click(blocked.bar);
    await_request("contacts.unblock");
    EXPECT_FALSE(server.world()->users.at(robin).blocked.contains(peer(blocked.chat)));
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

INSTANTIATE_TEST_SUITE_P(Blocked, ActionBarTest,
                         testing::Values(BlockedCase{"Weather Bot", "/today", "RESTART", true},
                                         BlockedCase{"Sam Okafor", "Do you still have my head torch?", "UNBLOCK",
                                                     false}),
                         [](const auto& info) { return info.param.started ? "Bot" : "User"; });

} // namespace
