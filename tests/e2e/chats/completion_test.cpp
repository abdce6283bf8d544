/*
 * Types into the input line and checks what the mention list offers, members after "@" and bot
 * commands after "/", and what is sent once an entry is picked. A test opens a chat, waits for
 * what the list draws on, types, and then reads the list, the input line and the requests that the
 * service has had. Requests are counted before the keys that may add to them, so the checks
 * compare differences and allow for what opening a chat asks for by itself. Fixtures that need
 * further members or bots add them to the world before the login.
 */
#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/widgets/editor/text_edit.h"

#include <atomic>

namespace {

using localdc::Json;

// Logs in with the seeded world as it is; the fixtures derived from it override SetUp to change
// that world first and then log in themselves.
class CompletionTest : public ChatsTest {
protected:
    // Copies the text, so that a result does not change with the keys typed after it.
    static std::string input() { return std::string(main_window().message_field->text()); }
};

// A member without a username has no "@name" to write, so the pick puts the plain name into the
// text and an entity ties it to the user.
TEST_F(CompletionTest, AMemberWithoutAUsernameIsMentionedByName) {
    open_chat("Family", "One o'clock");
    await([&] { return shows_in(main_window().info_list, "Ruth Hale"); });
    type("Thanks @");
    // The "@" alone opens the list; letters after it narrow the choice.
    EXPECT_TRUE(main_window().mention_list->get(MUIA_ShowMe));
    type("Ru");
    EXPECT_TRUE(shows_in(main_window().mention_list, "Ruth Hale"));
    screenshot("mention_list");
    // Tab picks the entry here. The typed "@Ru" is replaced as a whole, sign included, and a blank
    // is added behind the name, which is why the next text typed starts without one.
    press_key(RAWKEY_TAB);
    EXPECT_EQ(input(), "Thanks Ruth Hale ");
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe));
    type("for lunch\n");
    await_request("messages.sendMessage");
    const Json request = server.last_request("messages.sendMessage");
    EXPECT_EQ(request["message"], "Thanks Ruth Hale for lunch");
    // Asserted, not expected, because the lines below index the first entity.
    ASSERT_EQ(request["entities"].size(), 1U);
    EXPECT_EQ(request["entities"][0]["_"], "inputMessageEntityMentionName");
    // "Thanks " takes the places 0 to 6, so the name starts at 7, and "Ruth Hale" with its blank
    // is 9 long. The blank added by the pick is not part of the mention.
    EXPECT_EQ(request["entities"][0]["offset"], 7);
    EXPECT_EQ(request["entities"][0]["length"], 9);

    // The request carries the input kind of the entity; the message that the service keeps must
    // carry the plain kind with the id of the user. The last entry of Robin's history in the chat
    // is the message just sent.
    auto world = server.world();
    const localdc::Id family = world->named("Family");
    const Json& kept = world->message_at(robin, family, *world->history(robin, family).rbegin()).content;
    ASSERT_EQ(kept["entities"].size(), 1U);
    EXPECT_EQ(kept["entities"][0]["_"], "messageEntityMentionName");
    EXPECT_EQ(kept["entities"][0]["user_id"], world->named("Ruth Hale"));
}

// Both cases share one line of input: in "mail@ @" the first sign follows a letter and the second
// a blank. That the second opens the list shows that the first was refused for its place, not for
// want of members.
TEST_F(CompletionTest, AnAtAfterALetterOffersNobody) {
    open_chat("Family", "One o'clock");
    // The list offers the members, so they are known first: an empty list would stay hidden anyway.
    await([&] { return shows_in(main_window().info_list, "Ruth Hale"); });
    // This looks like the start of a mail address, which must not bring up the list.
    type("mail@");
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe));
    type(" @");
    EXPECT_TRUE(main_window().mention_list->get(MUIA_ShowMe));
}

/// Where an "@" may start a mention, and how much may follow it.
TEST_F(CompletionTest, AnAtStartsAMentionOnlyAfterABlankOrAtTheStart) {
    open_chat("Family", "One o'clock");
    await([&] { return shows_in(main_window().info_list, "Ruth Hale"); });
    type("Hello");
    // With Shift, Return breaks the line and does not send, so the "@" typed next stands first in
    // the second line.
    press_key(RAWKEY_RETURN, IEQUALIFIER_LSHIFT);
    type("@");
    EXPECT_EQ(input(), "Hello\n@");
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe)) << "a line feed is no blank";
    // The input is now "Hello", a line feed and "@ @Ru": the second sign has a blank before it and
    // so starts a mention, though the first did not.
    type(" @Ru");
    EXPECT_TRUE(shows_in(main_window().mention_list, "Ruth Hale"));
    press_key(RAWKEY_BACKSPACE);
    press_key(RAWKEY_BACKSPACE);
    press_key(RAWKEY_BACKSPACE);
    type("ha");
    EXPECT_TRUE(shows_in(main_window().mention_list, "Ruth Hale")) << "any word of the name";
}

/// A member whose one-word name is longer than a typed mention may be.
class LongNameCompletionTest : public CompletionTest {
protected:
    static constexpr std::string_view long_name = "Maximilianalexandertheodorfitzgeraldo"; // 37 letters

    // The member is added before the login, so the program finds the long name there from its
    // first look at the group. The inner block ends the use of the world before log_in starts.
    void SetUp() override {
        {
            auto world = server.world();
            const localdc::Id user = world->add_user({{"first_name", long_name}, {"phone", "15550177"}}).id;
            world->add_member(world->chats.at(world->named("Weekend Hikers")), user, robin);
        }
        log_in();
    }
};

// The limit counts what follows the "@", not the sign itself. The first 32 letters of the name end
// in "fitzge" and still find the member; the "r" typed next is the 33rd and hides the list.
TEST_F(LongNameCompletionTest, ThirtyTwoTypedCharactersStillSearchAndThirtyThreeDoNot) {
    open_chat("Weekend Hikers", "cake at the top");
    // The start of the name is enough to wait for, so the test does not hang on how much of the 37
    // letters the panel has room for.
    await([&] { return shows_in(main_window().info_list, "Maximilian"); });
    type("@" + std::string(long_name.substr(0, 32)));
    EXPECT_TRUE(shows_in(main_window().mention_list, "Maximilian"));
    type(long_name.substr(32, 1));
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe));
    // Going over the limit does not dismiss the list for good: back at 32 characters, the same
    // word searches again.
    press_key(RAWKEY_BACKSPACE);
    EXPECT_TRUE(shows_in(main_window().mention_list, "Maximilian"));
}

/// A group with two bots: their commands are asked for once, and a picked one names its bot.
class GroupBotsCompletionTest : public CompletionTest {
protected:
    void SetUp() override {
        add_bots();
        log_in();
    }

    // Puts a new bot with the one command "trails" beside the seeded Weather Bot in the group.
    // "trails" shares its "t" with the other bot's "today" and parts from it at the second letter,
    // which lets the test see both bots offered and then one of them dropped.
    void add_bots() {
        auto world = server.world();
        localdc::User& bot = world->add_user(
            {{"first_name", "Trail Bot"}, {"username", "trail_bot"}, {"bot", true}, {"bot_info_version", 1}});
        // The commands are part of the bot's full record, not of the user itself, so the program
        // has to ask for them before it can offer them.
        bot.full["bot_info"] = localdc::make("botInfo", {{"user_id", bot.id}, {"description", "Trails"}});
        bot.full["bot_info"]["commands"].push_back(
            localdc::make("botCommand", {{"command", "trails"}, {"description", "Trails near you"}}));
        localdc::Chat& hikers = world->chats.at(world->named("Weekend Hikers"));
        world->add_member(hikers, bot.id, robin);
        world->add_member(hikers, world->named("Weather Bot"), robin);
    }
};

// In a group with two bots the command alone would not say which of them is meant, so the pick
// adds "@trail_bot". In a bot's own chat the command is sent bare, as another test here checks.
TEST_F(GroupBotsCompletionTest, ACommandOfOneOfTwoBotsNamesItsBot) {
    open_chat("Weekend Hikers", "cake at the top");
    await_worker();
    // Counted once the worker is idle, so that requests made by opening the group are not taken
    // for those of the "/".
    const size_t before = server.requests("channels.getFullChannel").size();
    type("/");
    await_worker();
    EXPECT_EQ(server.requests("channels.getFullChannel").size(), before + 1);
    type("t");
    EXPECT_TRUE(shows_in(main_window().mention_list, "/trails"));
    EXPECT_TRUE(shows_in(main_window().mention_list, "/today"));
    // The word is now "/tr", which "/trails" still matches and "/today" does not.
    type("r");
    EXPECT_FALSE(shows_in(main_window().mention_list, "/today"));
    await_worker();
    EXPECT_EQ(server.requests("channels.getFullChannel").size(), before + 1) << "asked once";
    // The word "/tr" is replaced by the whole command and a blank.
    press_key(RAWKEY_TAB);
    EXPECT_EQ(input(), "/trails@trail_bot ");
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe));

    // A blank ends the command word: what follows is plain text.
    type("/");
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe));
}

TEST_F(CompletionTest, ASlashOffersNothingInAPersonsChat) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    await_worker();
    // The count starts after the chat has settled, as opening it may ask for Sam's profile.
    const size_t before = server.requests("users.getFullUser").size();
    type("/");
    await_worker();
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe));
    EXPECT_EQ(server.requests("users.getFullUser").size(), before) << "nothing is asked";
}

// The number of requests for the opening is left open, as long as it is at least one; what must
// hold is that typing a command adds none to it.
TEST_F(CompletionTest, ABotsCommandsAreAskedForOnce) {
    const size_t before = server.requests("users.getFullUser").size();
    open_chat("Weather Bot", "19");
    // Opening the bot's chat asks for its commands, for the "Menu" button.
    await([&] { return main_window().bot_menu_button->get(MUIA_ShowMe) != 0; });
    await_worker(); // the info panel asks for the bot's profile too
    const size_t asked = server.requests("users.getFullUser").size();
    EXPECT_GT(asked, before);
    type("/");
    await_worker();
    // "/to" fits both commands; the "m" that follows leaves "/tomorrow" alone.
    type("to");
    EXPECT_TRUE(shows_in(main_window().mention_list, "/today"));
    EXPECT_TRUE(shows_in(main_window().mention_list, "/tomorrow"));
    type("m");
    EXPECT_FALSE(shows_in(main_window().mention_list, "/today"));
    screenshot("bot_commands");
    await_worker();
    EXPECT_EQ(server.requests("users.getFullUser").size(), asked);

    // The input holds "/tom", yet the whole command is sent: Return picks the entry in the list
    // and sends it in one step.
    type("\n");
    await_request("messages.sendMessage");
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "/tomorrow");
}

/// Commands that could not be had are asked for again when "/" is typed anew, not at every key, and a failure while
/// "/" waits for them is told: before, a failed answer stood for a bot without commands until the program ended.
TEST_F(CompletionTest, CommandsThatFailedAreAskedForAgainAtTheNextSlash) {
    // The test sets this while the service's handler reads it, possibly on another thread, hence
    // the atomic.
    std::atomic<bool> refusing = true;
    // Stands in for the service's own answer while the flag is set and passes requests on to it
    // afterwards. The 45 in the refusal comes back in the message box as the seconds to wait.
    server.on("users.getFullUser", [&](const localdc::Request& request) -> localdc::Json {
        if (refusing)
            throw localdc::RpcError{420, "FLOOD_WAIT_45"};
        return server.built_in(request);
    });
    open_chat("Weather Bot", "19");
    await_request("users.getFullUser");
    await_worker();
    EXPECT_FALSE(main_window().bot_menu_button->get(MUIA_ShowMe)) << "no commands are known";
    // The refused request of the opening is part of this count, so what follows is measured from
    // there: one more for the first "/", two more after the second.
    const size_t asked = server.requests("users.getFullUser").size();

    std::string box, owner;
    // Queued before the "/" is typed, since the box may come at once. Text and owner are read
    // before Return closes the box, and the text, no longer empty, tells the test that this has
    // run.
    meanwhile_when([&] { return shows("could not be loaded"); },
                   [&] {
                       box = box_text();
                       owner = box_owner();
                       press_key(RAWKEY_RETURN);
                   });
    type("/");
    await([&] { return !box.empty(); });
    EXPECT_EQ(server.requests("users.getFullUser").size(), asked + 1);
    EXPECT_THAT(box, testing::HasSubstr("The bot's commands could not be loaded: Too many tries. Please try again in "
                                        "45 seconds."));
    EXPECT_EQ(owner, "Corvalen") << "over the main window, where they were asked for";
    type("t");
    await_worker();
    EXPECT_EQ(server.requests("users.getFullUser").size(), asked + 1) << "not at every key";

    refusing = false;
    // Two steps back take away the "t" and the "/", so the next "/" begins a new word and may ask
    // again.
    press_key(RAWKEY_BACKSPACE);
    press_key(RAWKEY_BACKSPACE);
    type("/");
    await([&] { return shows_in(main_window().mention_list, "/today"); });
    EXPECT_EQ(server.requests("users.getFullUser").size(), asked + 2);
    await([&] { return main_window().bot_menu_button->get(MUIA_ShowMe) != 0; });
    // The handler refers to a local of this test, so it is taken out before that local is gone.
    server.restore("users.getFullUser");
    server.take_violations();
}

/// The bot's "Menu" button lists its commands and closes the list again; a chosen one goes before what was typed.
TEST_F(CompletionTest, ABotsMenuButtonListsItsCommands) {
    // One button serves all chats and is shown or hidden as they change, so the reference holds
    // across the switch from Family to the bot.
    GlyphButton& menu = *main_window().bot_menu_button;
    open_chat("Family", "One o'clock");
    await_worker();
    EXPECT_FALSE(menu.get(MUIA_ShowMe)) << "only a bot's own chat has it";
    open_chat("Weather Bot", "19");
    await([&] { return menu.get(MUIA_ShowMe) != 0; });
    EXPECT_FALSE(menu.get(MUIA_GlyphButton_State));
    screenshot("bot_menu_button");
    click(&menu);
    EXPECT_TRUE(main_window().mention_list->get(MUIA_ShowMe));
    EXPECT_TRUE(shows_in(main_window().mention_list, "/today"));
    EXPECT_TRUE(shows_in(main_window().mention_list, "/tomorrow"));
    screenshot("bot_menu_commands");
    click(&menu);
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe));

    click(main_window().message_field);
    type("in Oslo please");
    // Text in the input line sets the button's state, which was clear while the line was empty; a
    // click still lists the commands.
    EXPECT_TRUE(menu.get(MUIA_GlyphButton_State));
    click(&menu);
    EXPECT_TRUE(shows_in(main_window().mention_list, "/today"));
    click(locate_in(main_window().mention_list, "/today").box.center());
    // A click picks it as Return does, and the command goes at once.
    await_request("messages.sendMessage");
    EXPECT_FALSE(main_window().mention_list->get(MUIA_ShowMe));
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "/today in Oslo please");
}

} // namespace
