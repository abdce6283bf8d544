/*
 * Writes, edits, replies to and sends messages through the input line, and checks both what the
 * service receives and what the window shows. A test opens a chat, types keys that end in a line
 * feed to send, and waits for a request beyond those counted before, so that an earlier one is not
 * taken for the answer. What is begun in the input line, a draft, an edit or a reply, is also
 * checked for how it ends and whether it stays with its chat. The last tests cover chats that put
 * other controls beside or in place of that line.
 */
#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/compose/compose.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/button_grid.h"
#include "gui/widgets/editor/text_edit.h"

namespace {

using localdc::Json;
using localdc::make;

class ComposeTest : public ChatsTest {
protected:
    // Waits for the text of the history, so the chat has messages when last_message is called
    // after it.
    void open_sam() { open_chat("Sam Okafor", "Do you still have my head torch?"); }

    static std::string input() { return std::string(main_window().message_field->text()); }
    // Refers into the list of the open chat, which must not be empty. After a send the same call
    // gives the new message, so tests copy the id or text they need later.
    static const CVChatMsg& last_message() { return *gui_msglist_get(gui_current_chat())->records.back(); }

    // Types the keys and returns the request they led to. The keys must cause a request of that
    // method, by a line feed for instance, or the wait has nothing to end it.
    Json send(std::string_view keys, std::string_view method = "messages.sendMessage") {
        const size_t before = server.requests(method).size();
        type(keys);
        await_request(method, before + 1);
        return server.last_request(method);
    }

    /// The pixels right of a text in the view, where its time and ticks are.
    int tick_pixels(std::string_view text) {
        const Rect words = locate_in(main_window().chat_view, text).box;
        const Rect view = box_of(main_window().chat_view);
        // A strip 40 wide that ends 5 short of the view's right edge, and a little taller than the
        // words, since the ticks may reach below them.
        const Rect ticks{view.right() - 45, words.y, 40, words.height + 6};
        // What is not in the bubble's colour counts as drawn. With words 12 high the strip has 40
        // * 18 = 720 pixels; if 650 show the bubble, the result is 70, and it grows when a second
        // tick is drawn.
        return ticks.width * ticks.height - count_pixels(ticks, draw_color(Slot::bubble_out));
    }
};

// The marks are taken out before the offsets are counted: "Bring " is 6 long, so the bold "both"
// is at 6 with length 4.
TEST_F(ComposeTest, StyledTextArrivesAndGetsItsTicks) {
    open_sam();
    const Json request = send("Bring **both** lamps :smile:\n");
    EXPECT_EQ(request["message"], "Bring both lamps 😄");
    EXPECT_EQ(request["entities"], Json::array({make("messageEntityBold", {{"offset", 6}, {"length", 4}})}));
    // One typing notice covers the whole text, not one for each key.
    EXPECT_EQ(server.requests("messages.setTyping").size(), 1U);
    await([&] { return view_shows("lamps"); });
    EXPECT_EQ(input(), "");

    // Measured before Sam reads the message and compared with later, so the test needs no fixed
    // number of pixels.
    const int one_tick = tick_pixels("lamps");
    // Sam is the one who reads, so the peer is given from his side: Robin.
    server.call_as(sam, make("messages.readHistory", {{"peer", server.world()->input_peer(robin)}, {"max_id", 0}}));
    await([&] { return tick_pixels("lamps") > one_tick; });
}

TEST_F(ComposeTest, TabReachesTheButtonsAndSendKeepsTheKeyboardInTheInputLine) {
    open_sam();
    type("First by keys");
    mui::Window& window = *main_window().win_main;
    // Tab goes on from the input line through the buttons beside it, Shift+Tab comes back.
    for (int turn = 0; turn < 12 && window.active_object() != main_window().send_button; ++turn)
        press_key(RAWKEY_TAB);
    ASSERT_EQ(window.active_object(), main_window().send_button) << "Tab never reached Send";
    screenshot("send_button_focused");
    press_key(RAWKEY_TAB, IEQUALIFIER_LSHIFT);
    EXPECT_NE(window.active_object(), main_window().send_button);
    while (window.active_object() != main_window().send_button)
        press_key(RAWKEY_TAB);
    const size_t before = server.requests("messages.sendMessage").size();
    press_key(RAWKEY_SPACE);
    await_request("messages.sendMessage", before + 1);
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "First by keys");
    // The button had the keyboard when Space pressed it; sending hands it back to the input line,
    // so the user can type on.
    EXPECT_EQ(window.active_object(), main_window().message_field);

    // A click on Send sends too, and what is typed next goes on into the input line.
    type("Then by a click");
    click(box_of(main_window().send_button).center());
    await_request("messages.sendMessage", before + 2);
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "Then by a click");
    type("next");
    EXPECT_EQ(input(), "next");

    // With the emoji panel open, the click on Send closes it and sends as well.
    type(" with the panel open");
    // Queued before the click that opens the panel, so that it runs while the panel is open. The
    // text sent starts with the "next" left in the line from the step before.
    meanwhile([&] { click(box_of(main_window().send_button).center()); });
    click(box_of(main_window().emoji_button).center());
    await_request("messages.sendMessage", before + 3);
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "next with the panel open");
    type("and on");
    EXPECT_EQ(input(), "and on");
}

TEST_F(ComposeTest, ALongDraftLastsOverOtherChatsAndARestart) {
    std::string draft;
    // Adds 11 characters a turn: 18 turns give 198, so a 19th makes it 209, and the ending brings
    // the draft to 220. The ending differs from the rest, so a draft cut short would be noticed.
    while (draft.size() < 200)
        draft += "more words ";
    draft += "and the end";
    open_sam();
    type(draft);
    open_chat("Maya Lindqvist", "cinnamon buns");
    EXPECT_EQ(input(), "");
    await_request("messages.saveDraft");
    open_sam();
    EXPECT_EQ(input(), draft);

    // This change is followed by the end of the program, with no switch of chats between, so it
    // has to be kept on the way out.
    type("!");
    restart();
    await_worker();
    open_sam();
    EXPECT_EQ(input(), draft + "!");
}

TEST_F(ComposeTest, UpEditsTheLastMessageAndGivesTheInputBack) {
    open_sam();
    send("See you at __nine__\n");
    // Up edits the last message that the service has taken: until it answers, that is the one before.
    await([&] { return view_shows("nine") && last_message().id > 0 && last_message().text == "See you at nine"; });

    press_key(RAWKEY_UP);
    EXPECT_TRUE(shows("Edit message"));
    screenshot("editing");
    // Return on the untouched text ends the edit and sends nothing; the count at the end of the
    // test relies on this.
    type("\n");
    EXPECT_FALSE(shows("Edit message"));

    press_key(RAWKEY_UP);
    // The edit starts with the cursor behind the text, so "ty" makes "nine" into "ninety", and the
    // message keeps its italics.
    const Json request = send("ty\n", "messages.editMessage");
    EXPECT_EQ(request["message"], "See you at ninety");
    EXPECT_EQ(request["entities"][0]["_"], "messageEntityItalic");
    EXPECT_EQ(server.requests("messages.editMessage").size(), 1U) << "an unchanged text is not sent";
    EXPECT_EQ(input(), "");
}

TEST_F(ComposeTest, AMessageThatTheInputCannotHoldIsNotEdited) {
    open_sam();
    // A copy is made too long, so the message in the chat's list stays as it is.
    CVChatMsg long_message = last_message();
    long_message.text.assign(16'380, 'x');
    long_message.entities = {{.offset = 1, .length = 1, .kind = EntityKind::bold}};
    // Queued first, because the call below brings up the box that this answers.
    meanwhile([&] {
        EXPECT_TRUE(shows("too long to be edited"));
        click("OK");
    });
    gui_edit_message_start(gui_current_chat(), long_message);
    EXPECT_FALSE(gui_compose_is_editing());
}

TEST_F(ComposeTest, AReplyEndsWithItsSendOrWithEsc) {
    open_sam();
    // Taken before the reply is sent, after which the last message is the reply itself.
    const int32_t answered = last_message().id;
    gui_reply_start(gui_current_chat(), last_message());
    settle();
    EXPECT_TRUE(shows("Reply to Sam"));
    EXPECT_EQ(send("Thanks\n")["reply_to"]["reply_to_msg_id"], answered);
    EXPECT_FALSE(shows("Reply to Sam"));

    // Quotes the first four characters this time; Esc drops quote and reply together, so the next
    // message goes out plain.
    gui_reply_start(gui_current_chat(), last_message(), {0, 4});
    press_key(RAWKEY_ESC);
    EXPECT_FALSE(send("Bye\n").contains("reply_to"));
}

/// The bubble of a quoted reply shows the quote from the moment it is sent, not first the whole message.
TEST_F(ComposeTest, AQuotedReplyShowsItsQuoteWhileItWaits) {
    open_sam();
    const std::string whole = last_message().text;
    // The message must be longer than the 11 characters quoted, or the quote could not be told
    // from the whole.
    ASSERT_GT(whole.size(), 11U);
    gui_reply_start(gui_current_chat(), last_message(), {0, 11});
    settle();
    // Without an answer the message stays in its waiting state, marked by a negative id, and that
    // is the state to be checked.
    server.mishandle_next("messages.sendMessage", localdc::Mishap::ignore);
    type("That one\n");
    await([&] { return last_message().id < 0 && last_message().text == "That one"; });
    EXPECT_EQ(std::string(last_message().reply_text), whole.substr(0, 11));
    screenshot("quoted_reply_waiting");
}

/// A reply begun in one chat waits there, quote and all, while the user writes elsewhere.
TEST_F(ComposeTest, APendingReplyIsKeptForItsChat) {
    open_sam();
    const int32_t answered = last_message().id;
    const std::string quoted = last_message().text.substr(0, 4);
    gui_reply_start(gui_current_chat(), last_message(), {0, 4});
    settle();
    EXPECT_TRUE(shows("Reply to quote from Sam"));

    open_chat("Maya Lindqvist", "cinnamon buns");
    EXPECT_FALSE(shows("Reply to quote from Sam"));
    // The reply waiting in the other chat must not slip into a message sent here.
    EXPECT_FALSE(send("Plain here\n").contains("reply_to"));

    open_sam();
    EXPECT_TRUE(shows("Reply to quote from Sam"));
    const Json reply = send("Yes, that\n")["reply_to"];
    EXPECT_EQ(reply["reply_to_msg_id"], answered);
    EXPECT_EQ(reply.value("quote_text", ""), quoted);
    EXPECT_FALSE(shows("Reply to quote from Sam"));

    // Leaving and coming back once more shows that the reply was dropped from what is kept for the
    // chat, not just from the screen.
    open_chat("Maya Lindqvist", "cinnamon buns");
    open_sam();
    EXPECT_FALSE(send("Done\n").contains("reply_to"));
}

TEST_F(ComposeTest, SilenceHoldsForOneMessage) {
    open_sam();
    type("Quiet");
    // The menu entry sends the typed text itself; no Return follows.
    pick_from_menu(box_of(main_window().send_button).center(), "Send without sound");
    await_request("messages.sendMessage");
    // A request without the flag counts as not silent, hence the default.
    EXPECT_TRUE(server.last_request("messages.sendMessage").value("silent", false));
    EXPECT_FALSE(send("Loud\n").value("silent", false));
}

TEST_F(ComposeTest, AChannelThatWeOnlyReadOffersMutingInPlaceOfTheInput) {
    // There is no input line to wait for here, so the test goes by the label that stands in its
    // place, which turns to its opposite once clicked.
    click(row_of("Field Notes"));
    await_text("MUTE NOTIFICATIONS");
    click("MUTE NOTIFICATIONS");
    await_text("UNMUTE NOTIFICATIONS");
}

TEST_F(ComposeTest, ABotsKeyboardSendsItsLabelsAndCanBePutAway) {
    click(row_of("Weather Bot"));
    await([&] { return main_window().bot_keyboard->is_shown(); });
    screenshot("bot_keyboard");
    // The point lies on one of the keys, whichever that is: the check asks that the text sent be a
    // label that the keyboard shows.
    click(point_in(main_window().bot_keyboard, 60, 20));
    await_request("messages.sendMessage");
    EXPECT_TRUE(shows_in(main_window().bot_keyboard,
                         server.last_request("messages.sendMessage")["message"].get<std::string>()));

    await_worker();
    click(main_window().bot_keyboard_hide);
    EXPECT_FALSE(main_window().bot_keyboard->is_shown());
}

} // namespace
