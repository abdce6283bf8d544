#include "e2e/chats/chats_test.h"
#include "gui/features/compose/compose.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/desktop/clipboard.h"

#include <gmock/gmock.h>

namespace {

using localdc::Json;
using namespace std::chrono_literals;

/// The stash key swaps what is typed with a second draft of the chat.
class StashTest : public ChatsTest {
protected:
    static std::string input() { return std::string(main_window().message_field->text()); }
    void press_stash_key() { press_shortcut('s', IEQUALIFIER_CONTROL); }
    static bool has_stash() { return gui_has_stash(gui_current_chat()); }
    void open_sam() { open_chat("Sam Okafor", "Do you still have my head torch?"); }

    void erase(size_t characters) {
        for (size_t i = 0; i < characters; ++i)
            press_key(RAWKEY_BACKSPACE);
    }

    /// Types the text, clears it and types it again: true when the view then suggests the stash.
    bool retyping_hints(const std::string& text, Duration pause = {}) {
        type(text);
        erase(text.size());
        advance(pause);
        type(text);
        const bool hinted = view_shows("to stash this draft");
        erase(text.size());
        return hinted;
    }
};

TEST_F(StashTest, ASwapNeedsSomethingToKeepAndASecondSwapBringsItBack) {
    open_sam();
    press_stash_key();
    EXPECT_FALSE(has_stash()) << "nothing to keep";
    type("First draft");
    press_stash_key();
    EXPECT_EQ(input(), "");
    EXPECT_TRUE(has_stash());
    press_stash_key();
    EXPECT_EQ(input(), "First draft");
    EXPECT_FALSE(has_stash()) << "an empty input leaves no stash behind";
}

TEST_F(StashTest, AMentionByNameSurvivesTwoSwaps) {
    open_chat("Family", "One o'clock");
    await([&] { return shows_in(main_window().info_list, "Ruth Hale"); });
    type("Thanks @Ru");
    press_key(RAWKEY_TAB);
    press_stash_key();
    EXPECT_EQ(input(), "");
    press_stash_key();
    EXPECT_EQ(input(), "Thanks Ruth Hale ");
    type("\n");
    await_request("messages.sendMessage");
    const Json request = server.last_request("messages.sendMessage");
    ASSERT_EQ(request["entities"].size(), 1U);
    EXPECT_EQ(request["entities"][0]["_"], "inputMessageEntityMentionName");
}

TEST_F(StashTest, AStashedForwardComesBackWithItsMessages) {
    open_sam();
    pick_from_menu(message_with("Do you still have my head torch?"), "Forward");
    ASSERT_THAT(window_titles(), testing::Contains("Forward to..."));
    type("Maya");
    click(locate("Maya Lindqvist").box.center());
    await([&] { return view_shows("cinnamon buns"); });
    press_stash_key();
    EXPECT_TRUE(has_stash());
    EXPECT_FALSE(shows("Do you still have my head torch?")) << "the forward bar has gone";
    type("Hello Maya\n");
    await_request("messages.sendMessage");
    EXPECT_TRUE(server.requests("messages.forwardMessages").empty());

    press_stash_key();
    EXPECT_TRUE(shows("Do you still have my head torch?"));
    type("\n");
    await_request("messages.forwardMessages");
    const Json request = server.last_request("messages.forwardMessages");
    EXPECT_EQ(request["to_peer"]["user_id"], peer("Maya Lindqvist"));
    EXPECT_EQ(request["id"].size(), 1U);
}

/// The stash menu's "Send message" sends the stash and gives back what was being typed.
TEST_F(StashTest, SendingTheStashKeepsWhatIsTyped) {
    open_sam();
    type("The stashed one");
    press_stash_key();
    type("Still typing");
    advance(200ms); // the stash button slides in
    const Rect view = box_of(main_window().chat_view);
    pick_from_menu(Point{view.right() - 38, view.bottom() - 36}, "Send message");
    await_request("messages.sendMessage");
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "The stashed one");
    await_worker();
    EXPECT_EQ(input(), "Still typing");
    EXPECT_FALSE(has_stash());
}

/// A long text that is cleared and typed again the same within two minutes suggests the stash, twice at most.
TEST_F(StashTest, RetypingALongTextSuggestsTheStash) {
    open_sam();
    // The two minutes pass by the clock alone, however slowly the keys are typed.
    clock().set_pace(ManualClock::Pace::frozen);
    // Each text differs, so that none is the one cleared before it.
    EXPECT_FALSE(retyping_hints("nineteen characters")) << "19 are too few";
    EXPECT_TRUE(retyping_hints("twenty characters!!!"));
    EXPECT_FALSE(retyping_hints("twenty characters???", 121s)) << "too late";
    EXPECT_TRUE(retyping_hints("twenty characters...", 100s));
    EXPECT_FALSE(retyping_hints("twenty characters,,,")) << "shown twice already";
}

/// The length counts as the service does: an emoji beyond the basic plane is two units.
TEST_F(StashTest, AnEmojiCountsTwiceTowardsALongText) {
    open_sam();
    const std::string text = "eighteen letters!!\U0001F600"; // 19 characters, 20 units
    clipboard_write_text(text);
    press_shortcut('v', IEQUALIFIER_RCOMMAND);
    ASSERT_EQ(input().size(), 18U + 3U) << "the emoji is an escape of three bytes";
    erase(input().size()); // more than enough
    ASSERT_EQ(input(), "");
    press_shortcut('v', IEQUALIFIER_RCOMMAND);
    EXPECT_TRUE(view_shows("to stash this draft"));
}

/// Typing on takes the suggestion away, but not a notice that has replaced it.
TEST_F(StashTest, TypingOnHidesOnlyTheSuggestion) {
    open_sam();
    const std::string text = "twenty characters!!!";
    type(text);
    erase(text.size());
    type(text);
    ASSERT_TRUE(view_shows("to stash this draft"));
    type("?");
    EXPECT_FALSE(view_shows("to stash this draft"));

    erase(text.size() + 1);
    type(text + "?");
    ASSERT_TRUE(view_shows("to stash this draft"));
    gui_chatview_notice("Link copied to clipboard"); // any other notice
    type("!");
    EXPECT_TRUE(view_shows("Link copied to clipboard"));
}

TEST_F(StashTest, OnceTheStashWasUsedItIsNoLongerSuggested) {
    open_sam();
    type("First draft");
    press_stash_key();
    press_stash_key();
    erase(input().size());
    EXPECT_FALSE(retyping_hints("twenty characters!!!"));
}

} // namespace
