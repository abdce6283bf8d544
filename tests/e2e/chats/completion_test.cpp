#include "e2e/chats/chats_test.h"
#include "gui/widgets/editor/text_edit.h"

namespace {

using localdc::Json;

class CompletionTest : public ChatsTest {
protected:
    static std::string input() { return std::string(main_window().message_field->text()); }
};

TEST_F(CompletionTest, AMemberWithoutAUsernameIsMentionedByName) {
    open_chat("Family", "One o'clock");
    await([&] { return shows_in(main_window().info_list, "Ruth Hale"); });
    type("Thanks @");
    EXPECT_TRUE(main_window().mention_list->get(MUIA_ShowMe));
    type("Ru");
    EXPECT_TRUE(shows_in(main_window().mention_list, "Ruth Hale"));
    screenshot("mention_list");
    press_key(RAWKEY_TAB);
    EXPECT_EQ(input(), "Thanks Ruth Hale ");
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe));
    type("for lunch\n");
    await_request("messages.sendMessage");
    const Json request = server.last_request("messages.sendMessage");
    EXPECT_EQ(request["message"], "Thanks Ruth Hale for lunch");
    ASSERT_EQ(request["entities"].size(), 1U);
    EXPECT_EQ(request["entities"][0]["_"], "inputMessageEntityMentionName");
    EXPECT_EQ(request["entities"][0]["offset"], 7);
    EXPECT_EQ(request["entities"][0]["length"], 9);

    auto world = server.world();
    const localdc::Id family = world->named("Family");
    const Json& kept = world->message_at(robin, family, *world->history(robin, family).rbegin()).content;
    ASSERT_EQ(kept["entities"].size(), 1U);
    EXPECT_EQ(kept["entities"][0]["_"], "messageEntityMentionName");
    EXPECT_EQ(kept["entities"][0]["user_id"], world->named("Ruth Hale"));
}

TEST_F(CompletionTest, AnAtAfterALetterOffersNobody) {
    open_chat("Family", "One o'clock");
    type("mail@");
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe));
    type(" @");
    EXPECT_TRUE(main_window().mention_list->get(MUIA_ShowMe));
}

TEST_F(CompletionTest, ABotsCommandsAreAskedForOnce) {
    open_chat("Weather Bot", "19");
    await_worker();
    const size_t before = server.requests("users.getFullUser").size();
    type("/");
    await_request("users.getFullUser", before + 1);
    await_worker();
    type("to");
    EXPECT_TRUE(shows_in(main_window().mention_list, "/today"));
    EXPECT_TRUE(shows_in(main_window().mention_list, "/tomorrow"));
    type("m");
    EXPECT_FALSE(shows_in(main_window().mention_list, "/today"));
    screenshot("bot_commands");
    await_worker();
    EXPECT_EQ(server.requests("users.getFullUser").size(), before + 1);

    type("\n");
    await_request("messages.sendMessage");
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "/tomorrow");
}

} // namespace
