/*
 * Checks how the input of a chat changes when a bot's message brings a keyboard or asks for a
 * reply. Each test posts such a message into the service's world, opens the chat, and looks at
 * which buttons are shown, which message the next one would reply to, and often at what the
 * service was sent. The id that posting returns links these, as the reply target and the sent
 * reply are compared with it. Several tests leave the chat and come back, to see that a keyboard
 * put away or used up stays so.
 */
#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/compose/compose.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/button_grid.h"
#include "gui/widgets/editor/text_edit.h"

#include <gmock/gmock.h>

namespace {

using localdc::Json;
using localdc::make;

/// The bot's keyboards arrive in Robin's chats; what the input offers follows them.
class BotKeyboardTest : public ChatsTest {
protected:
    const localdc::Id bot = peer("Weather Bot");
    const localdc::Id hikers = peer("Weekend Hikers");

    // The caller gives only the flags, and the rows are added to them: {"resize": true} ends up as
    // a markup with that flag and one row holding "Yes" and "No".
    static Json keyboard(std::string_view text, Json markup_fields) {
        Json buttons = Json::array();
        for (const char* label : {"Yes", "No"})
            buttons.push_back(make("keyboardButton", {{"text", label}, {"type", make("buttonTypeDefault")}}));
        markup_fields["rows"] = Json::array({make("keyboardButtonRow", {{"buttons", buttons}})});
        Json content = make("message", {{"message", text}});
        content["reply_markup"] = make("replyKeyboardMarkup", markup_fields);
        return content;
    }

    // This markup carries no rows, so it can set a reply target but has no buttons for the panel.
    static Json forced_reply(std::string_view text) {
        Json content = make("message", {{"message", text}});
        content["reply_markup"] = make("replyKeyboardForceReply", Json::object());
        return content;
    }

    /// The bot's message in Robin's view of the chat, once the chat list shows it.
    int32_t post(localdc::Id to, Json content) {
        // Copied now because the content is moved into the post below, while the wait after it
        // still needs the text. That wait looks for the first word, at most four letters of it:
        // "Now" for "Now optional", "Whic" for "Which town?".
        const std::string text = content["message"];
        int32_t id = 0;
        {
            // The id is taken while the world is still held, since the message is only a reference
            // into it. The scope then lets go of the world before the wait for the chat list.
            auto world = server.world();
            const localdc::Message& message = world->post({.from = bot, .to = to, .content = std::move(content)});
            id = world->id_of(message, robin);
        }
        // In a group the preview names the bot and is cut after a few letters.
        await([&] { return list_shows(text.substr(0, std::min<size_t>(4, text.find(' ')))); });
        return id;
    }

    static bool panel_shown() { return main_window().bot_keyboard->is_shown(); }
    static bool hide_shown() { return main_window().bot_keyboard_hide->is_shown(); }
    static bool show_shown() { return main_window().bot_keyboard_show->is_shown(); }
    static bool emoji_shown() { return main_window().emoji_button->is_shown(); }
    static std::string input() { return std::string(main_window().message_field->text()); }
    // 0 means that no reply is under way.
    static int32_t reply_target() { return gui_reply_target(gui_current_chat()); }

    // The title has to be given as the chat list shows it, cut short if need be. The worker is
    // awaited at the end, so that a reply or panel wrongly started by the return would be there
    // for the checks that follow.
    void leave_and_come_back(std::string_view title, std::string_view text) {
        open_chat("Sam Okafor", "Do you still have my head torch?");
        open_chat(title, text);
        await_worker();
    }
};

TEST_F(BotKeyboardTest, AGroupsKeyboardRepliesToItsBotUntilPutAway) {
    server.world()->add_member(server.world()->chats.at(hikers), bot, robin);
    const int32_t asking = post(hikers, keyboard("Walk on Sunday?", {{"resize", true}}));
    open_chat("Weekend Hikers", "Walk on Sunday?");
    await([&] { return panel_shown(); });
    EXPECT_TRUE(hide_shown());
    EXPECT_FALSE(show_shown());
    EXPECT_FALSE(emoji_shown()) << "the hide button takes its place";
    EXPECT_EQ(reply_target(), asking) << "in a group only a reply tells the bot that it is meant";
    screenshot("bot_keyboard_group");

    click(locate_in(main_window().bot_keyboard, "Yes").box.center());
    await_request("messages.sendMessage");
    const Json sent = server.last_request("messages.sendMessage");
    EXPECT_EQ(sent["message"], "Yes");
    EXPECT_EQ(sent["reply_to"]["reply_to_msg_id"], asking);

    // Hiding the panel also drops the reply to the bot, and showing it again further down sets the
    // same reply target anew.
    click(main_window().bot_keyboard_hide);
    EXPECT_FALSE(panel_shown());
    EXPECT_TRUE(show_shown());
    EXPECT_TRUE(emoji_shown());
    EXPECT_EQ(reply_target(), 0);
    leave_and_come_back("Weekend Hik", "Walk on Sunday?"); // the title is cut beside the time
    EXPECT_FALSE(panel_shown()) << "put away for this keyboard";
    EXPECT_TRUE(show_shown());
    EXPECT_EQ(reply_target(), 0);

    click(main_window().bot_keyboard_show);
    EXPECT_TRUE(panel_shown());
    EXPECT_EQ(reply_target(), asking);
}

TEST_F(BotKeyboardTest, AKeyboardMeantForRobinRepliesToTheMessageHeChose) {
    server.world()->add_member(server.world()->chats.at(hikers), bot, robin);
    Json content = keyboard("Robin, walk on Sunday?", {{"selective", true}});
    // Offset 0 and length 5 cover "Robin" in the text. The mention is what aims the selective
    // keyboard at him.
    content["entities"] =
        Json::array({make("messageEntityMentionName", {{"offset", 0}, {"length", 5}, {"user_id", robin}})});
    const int32_t asking = post(hikers, std::move(content));
    open_chat("Weekend Hikers", "Robin, walk on Sunday?");
    await([&] { return panel_shown(); });
    // The bot's message is the target at first, so the other id found in the request at the end
    // can only come from the choice made in between.
    ASSERT_EQ(reply_target(), asking);

    const CVChatMsg* other = nullptr;
    // The loop runs on after a match, so the last fitting message in the list is taken. The
    // pointer belongs to the list's record and is not a copy.
    for (const auto& record : gui_msglist_get(gui_current_chat())->records) {
        if (record->id != asking && !record->is_service())
            other = record.get();
    }
    ASSERT_NE(other, nullptr);
    gui_reply_start(gui_current_chat(), *other);
    click(locate_in(main_window().bot_keyboard, "Yes").box.center());
    await_request("messages.sendMessage");
    EXPECT_EQ(server.last_request("messages.sendMessage")["reply_to"]["reply_to_msg_id"], other->id);
}

TEST_F(BotKeyboardTest, AKeyboardForOneUseGoesAwayOnceAButtonIsPressed) {
    server.world()->add_member(server.world()->chats.at(hikers), bot, robin);
    post(hikers, keyboard("Coming along?", {{"single_use", true}}));
    open_chat("Weekend Hikers", "Coming along?");
    await([&] { return panel_shown(); });
    click(locate_in(main_window().bot_keyboard, "No").box.center());
    await_request("messages.sendMessage");
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "No");
    // The panel is checked after the worker is done with the press, not as soon as the request is
    // seen at the service.
    await_worker();
    EXPECT_FALSE(panel_shown());
    EXPECT_TRUE(show_shown()) << "it can be brought back";
    EXPECT_EQ(reply_target(), 0);
    leave_and_come_back("Weekend Hik", "Coming along?");
    EXPECT_FALSE(panel_shown());
}

TEST_F(BotKeyboardTest, APersistentKeyboardInABotsChatCannotBeHidden) {
    post(robin, keyboard("Always here", {{"persistent", true}}));
    open_chat("Weather Bot", "Always here");
    // The panel alone would not tell whose keyboard it holds, so one of the new buttons is awaited
    // too.
    await([&] { return panel_shown() && shows_in(main_window().bot_keyboard, "Yes"); });
    EXPECT_FALSE(hide_shown());
    EXPECT_TRUE(emoji_shown());
    EXPECT_EQ(reply_target(), 0) << "the bot's own chat needs no reply";

    // Without the flag it can be put away.
    post(robin, keyboard("Now optional", Json::object()));
    // The panel stays shown while one keyboard replaces the other, so the new message's text is
    // what tells that the change has come.
    await([&] { return view_shows("Now optional"); });
    EXPECT_TRUE(hide_shown());
    EXPECT_FALSE(emoji_shown());
}

TEST_F(BotKeyboardTest, AForcedReplyThatWasDroppedIsNotStartedAgain) {
    const int32_t question = post(robin, forced_reply("Which town?"));
    open_chat("Weather Bot", "Which town?");
    await([&] { return reply_target() == question; });
    EXPECT_FALSE(panel_shown()) << "a forced reply has no buttons";
    // No message is sent here: dropping the reply is enough to use the request up, as the return
    // to the chat shows.
    press_key(RAWKEY_ESC);
    EXPECT_EQ(reply_target(), 0);
    leave_and_come_back("Weather Bot", "Which town?");
    EXPECT_EQ(reply_target(), 0) << "the keyboard counts as used";
}

TEST_F(BotKeyboardTest, AnAnsweredForcedReplyIsNotStartedAgain) {
    const int32_t question = post(robin, forced_reply("Which valley?"));
    open_chat("Weather Bot", "Which valley?");
    await([&] { return reply_target() == question; });
    // The line end sends the text, which goes out as a reply though the user never chose one.
    type("Glen Coe\n");
    await_request("messages.sendMessage");
    EXPECT_EQ(server.last_request("messages.sendMessage")["reply_to"]["reply_to_msg_id"], question);
    await_worker();
    EXPECT_EQ(reply_target(), 0);
    leave_and_come_back("Weather Bot", "Which valley?");
    EXPECT_EQ(reply_target(), 0);
}

TEST_F(BotKeyboardTest, APendingForwardOrEditStartsNoReply) {
    // The question is posted before the forward begins, so it is already waiting when the bot's
    // chat opens with the forward pending.
    const int32_t question = post(robin, forced_reply("Send me a forecast"));
    open_chat("Sam Okafor", "Do you still have my head torch?");
    pick_from_menu(message_with("Do you still have my head torch?"), "Forward");
    ASSERT_THAT(window_titles(), testing::Contains("Forward to..."));
    type("Weather");
    click(locate("Weather Bot").box.center());
    await([&] { return view_shows("Send me a forecast"); });
    // Without this wait a target of 0 could just mean that the reply had not started yet.
    await_worker();
    EXPECT_EQ(reply_target(), 0) << "the forward goes first";
    press_key(RAWKEY_ESC); // ends the forward
    await([&] { return reply_target() == question; });
    // Otherwise "Thanks" would go out as the answer to the question.
    press_key(RAWKEY_ESC); // drops the reply, and the keyboard with it

    // Two more messages are awaited below, "Thanks" and the bot's answer to it: a history of 5 has
    // to reach 7.
    const size_t before = server.world()->history(robin, bot).size();
    type("Thanks\n");
    await_request("messages.sendMessage");
    // The bot answers with a keyboard of its own, which must come before the next one.
    await([&] { return server.world()->history(robin, bot).size() == before + 2; });
    await_worker();
    // With the input empty, the up key takes Robin's last message, "Thanks", back for editing.
    press_key(RAWKEY_UP);
    await([&] { return gui_compose_is_editing(); });
    const int32_t another = post(robin, forced_reply("And another?"));
    await([&] { return view_shows("And another?"); });
    await_worker();
    EXPECT_EQ(reply_target(), 0) << "not while editing";
    // The question that came during the edit was held back, not lost: ending the edit starts its
    // reply at once, so there is no wait before the check.
    press_key(RAWKEY_ESC); // ends the edit
    EXPECT_EQ(reply_target(), another);
}

/// How the service meets Robin's own number that a bot's button asked for, and what the user is told.
struct PhoneShareCase {
    // Used only in the trace, to tell which case failed.
    const char* name;
    std::function<void(localdc::TestServer&)> arrange;
    const char* told; ///< Empty when nothing is to be told.
};

/// The number goes as a contact once Robin agrees; when it does not go, a box says why, so that he knows the bot did
/// not get it. The bot answers a number that it got with its greeting, whose keyboard then rightly takes over: the
/// request is asked again once that answer is there, so that each case starts from the same keyboard.
TEST_F(BotKeyboardTest, ASharedPhoneNumberThatDidNotGoIsTold) {
    const PhoneShareCase cases[] = {
        {"sent", [](localdc::TestServer&) {}, ""},
        {"refused",
         [](localdc::TestServer& dc) {
             // This meets one request only, so the cases after it are not touched by the refusal.
             dc.fail_next("messages.sendMedia", {400, "PEER_ID_INVALID"});
         },
         "Your phone number could not be sent: PEER_ID_INVALID"},
        {"unanswered",
         [](localdc::TestServer& dc) { dc.mishandle_next("messages.sendMedia", localdc::Mishap::ignore); },
         "Telegram did not answer: it is not known whether your phone number was sent."},
    };
    Json content = make("message", {{"message", "Your number, please"}});
    const Json button = make("keyboardButton", {{"text", "Send my number"}, {"type", make("buttonTypeRequestPhone")}});
    // The keyboard is persistent and stays after a press, so a case that failed leaves it ready
    // for the next one; only the number that went needs the request posted again.
    content["reply_markup"] =
        make("replyKeyboardMarkup",
             {{"persistent", true}, {"rows", Json::array({make("keyboardButtonRow", {{"buttons", {button}}})})}});
    // Counts both sides of the chat, Robin's messages as well as the bot's.
    const auto bot_messages = [&] { return server.world()->history(robin, bot).size(); };
    post(robin, content);
    open_chat("Weather Bot", "Your number, please");

    for (const PhoneShareCase& share : cases) {
        SCOPED_TRACE(share.name);
        await([&] { return panel_shown() && shows_in(main_window().bot_keyboard, "Send my number"); });
        const size_t bot_messages_before = bot_messages();
        share.arrange(server);
        // Requests of earlier cases stay recorded. With one from the first case, the second has to
        // wait for two, or it would go on with the old one.
        const size_t asked_before = server.requests("messages.sendMedia").size();
        std::string told;
        // The steps are arranged before the click, because the box that asks for Robin's consent
        // comes up while the click is being handled.
        meanwhile([&] { press_key(RAWKEY_RETURN); }); // "Share"
        if (*share.told) {
            // Arranged only where a box is expected, since a step that never ran would still be
            // counted at the end of the case.
            meanwhile_when([&] { return shows("could not be sent") || shows("did not answer"); },
                           [&] {
                               told = box_text();
                               press_key(RAWKEY_RETURN);
                           });
        }
        click(locate_in(main_window().bot_keyboard, "Send my number").box.center());
        await_request("messages.sendMedia", asked_before + 1);
        const Json media = server.last_request("messages.sendMedia")["media"];
        EXPECT_EQ(media["_"], "inputMediaContact");
        EXPECT_EQ(media["phone_number"], "15550100");
        if (*share.told)
            await([&] { return !told.empty(); });
        await_worker();
        // No step is left over, so the question was really asked and, where one was due, the box
        // with the reason was answered.
        EXPECT_EQ(steps_left(), 0u);
        EXPECT_THAT(told, testing::HasSubstr(share.told));
        if (!*share.told) {
            // Both must have arrived, and the greeting's "Tomorrow" must show, before the request
            // is posted again; a greeting that came later would replace its keyboard.
            await([&] { return bot_messages() == bot_messages_before + 2; }); // the number and the greeting
            await([&] { return shows_in(main_window().bot_keyboard, "Tomorrow"); });
            post(robin, content);
        }
    }
}

} // namespace
