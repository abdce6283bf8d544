/*
 * Drives the bar above the chat view that names a pinned message and the window that its button
 * opens. The tests set pins in the server's world or through the menu, then wait until the
 * client's view shows the new number in the bar. Window titles carry the count of pins, so they
 * tell both whether the window is open and how many it lists. What the client asked of the service
 * is read from the recorded requests.
 */
#include "e2e/chats/chats_test.h"
#include "gui/features/pinned/pinned.h"
#include "gui/kit/formats.h"

namespace {

using localdc::Json;

class PinnedTest : public ChatsTest {
protected:
    // Weekend Hikers has one pinned message from the start, so the bar is awaited here even when a
    // test has pinned nothing itself.
    void open_hikers() {
        open_chat("Weekend Hikers", "cake at the top");
        await([&] { return view_shows("Pinned message"); });
    }
    // Ten pixels in from the right edge of the chat view and 20 below its top, which is inside the
    // bar while it is shown.
    Point bar_button() { return point_in(main_window().chat_view, box_of(main_window().chat_view).width - 10, 20); }

    /// Pins the message that begins with `text`, as another member would.
    void pin(std::string_view text) {
        // FAIL() needs a function that returns void, and it leaves this helper alone: the test
        // that called it runs on.
        auto world = server.world();
        for (auto& [key, message] : world->messages) {
            if (message.content.value("message", "").starts_with(text))
                return world->set_pinned(message, true);
        }
        FAIL() << "no message begins with " << text;
    }
};

TEST_F(PinnedTest, TheBarWalksBackThroughThePinnedMessagesAndTheListJumpsToOne) {
    // Two pins on top of the one that the chat already has make three, hence the #3 that is
    // awaited below.
    pin("I have two free seats");
    pin("@robinhale could you bring");
    open_hikers();
    await([&] { return view_shows("Pinned message #3"); });
    // Each click shows the message in the bar, and the bar goes on to the one pinned before it, round again at the end.
    for (const char* next : {"Pinned message #2", "Pinned message #1", "Pinned message #3"}) {
        // Looked up without a number, so the same search finds the bar whichever message it stands
        // at.
        click(locate_in(main_window().chat_view, "Pinned message #").box.center());
        await([&] { return view_shows(next); });
    }

    click(bar_button());
    EXPECT_THAT(window_titles(), testing::Contains("3 pinned messages"));
    // A click on a row closes the window and scrolls the view to that message, which the time in
    // its text proves.
    click("The ridge wins.");
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("3 pinned messages")));
    await([&] { return view_shows("Saturday, 7:40"); });
}

/// The window follows pins made elsewhere, and goes once only the message of the bar is left.
TEST_F(PinnedTest, TheWindowClosesWhenUnpinningElsewhereLeavesOne) {
    pin("I have two free seats");
    pin("@robinhale could you bring");
    open_hikers();
    await([&] { return view_shows("Pinned message #3"); });
    click(bar_button());
    EXPECT_THAT(window_titles(), testing::Contains("3 pinned messages"));

    // Unlike pin(), this says nothing when no message matches; the wait that follows each call
    // would then not be met.
    auto unpin = [&](std::string_view text) {
        auto world = server.world();
        for (auto& [key, message] : world->messages) {
            if (message.content.value("message", "").starts_with(text))
                return world->set_pinned(message, false);
        }
    };
    unpin("I have two free seats");
    // Compares whole titles and wants exactly one, so a second window left open with the same
    // title would not pass.
    const auto titled = [&](const char* title) { return std::ranges::count(window_titles(), title) == 1; };
    await([&] { return titled("2 pinned messages"); });
    unpin("@robinhale could you bring");
    // Searches for a part of the title, so it finds the window whatever number stands before the
    // words.
    const auto pinned_window_open = [&] {
        return std::ranges::any_of(window_titles(),
                                   [](const std::string& title) { return title.find("pinned message") != title.npos; });
    };
    await([&] { return !pinned_window_open(); });
    EXPECT_TRUE(view_shows("Pinned message")) << "the bar stays, with the one that is left";
}

TEST_F(PinnedTest, WithoutTheRightToPinTheWindowOnlyHidesTheBarUntilANewerPin) {
    pin("The larches have turned.");
    pin("The north ridge is open again.");
    open_chat("Field Notes", "above the fog");
    await([&] { return view_shows("Pinned message #2"); });
    click(bar_button());
    EXPECT_THAT(window_titles(), testing::Contains("2 pinned messages"));
    // Robin may not unpin in this channel, so the window offers to hide the bar instead.
    EXPECT_FALSE(shows("Unpin all"));
    click("Don't show pinned messages");
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("2 pinned messages")));
    EXPECT_FALSE(view_shows("Pinned message"));
    // Hiding is the client's own affair: neither kind of unpin request may reach the service.
    EXPECT_TRUE(server.requests("messages.updatePinnedMessage").empty());
    EXPECT_TRUE(server.requests("messages.unpinAllMessages").empty());

    // Hidden for this chat, also when it is opened again.
    open_chat("Weekend Hikers", "cake at the top");
    // The bar of another chat still shows, so the choice holds for Field Notes and not for the
    // whole program.
    await([&] { return view_shows("Pinned message"); });
    open_chat("Field Notes", "above the fog");
    // That something stays away cannot be awaited, so the worker gets its turn before the view is
    // checked.
    await_worker();
    EXPECT_FALSE(view_shows("Pinned message"));

    pin("Ten minutes before sunrise");
    await([&] { return view_shows("Pinned message #3"); });
}

// With a single pinned message the button opens no list but asks at once whether to unpin it.
TEST_F(PinnedTest, TheBarsButtonUnpinsTheOnlyPinnedMessageAfterAsking) {
    open_hikers();
    meanwhile([&] {
        EXPECT_TRUE(shows("Would you like to unpin this message?"));
        press_key(RAWKEY_RETURN);
    });
    click(bar_button());
    await_request("messages.updatePinnedMessage");
    EXPECT_TRUE(server.last_request("messages.updatePinnedMessage").value("unpin", false));
    await([&] { return !view_shows("Pinned message"); });
}

TEST_F(PinnedTest, WithTwoPinnedTheWindowListsThemAndUnpinsAll) {
    open_hikers();
    // Both steps are queued before the right click that opens the menu: the first picks Pin there,
    // the second answers the question about notifying.
    meanwhile([&] { click("Pin"); });
    meanwhile([&] { click("Without notification"); });
    right_click(message_with("cake at the top"));
    await_request("messages.updatePinnedMessage");
    EXPECT_TRUE(server.last_request("messages.updatePinnedMessage").value("silent", false));
    await([&] { return view_shows("Pinned message #2"); });

    click(bar_button());
    // The title counts them, and where the user may unpin the button unpins them all.
    EXPECT_THAT(window_titles(), testing::Contains("2 pinned messages"));
    EXPECT_FALSE(shows("Don't show pinned messages"));
    // Each row says when its message was written.
    const Rect window = desktop().active_window()->box();
    // Fatal on purpose: with an empty list the loop below would check nothing and pass.
    ASSERT_EQ(gui_pinned_messages().size(), 2u);
    for (const PinnedMessage& message : gui_pinned_messages())
        EXPECT_TRUE(shows_in(window, gui_session_date_text(message.date))) << gui_session_date_text(message.date);
    screenshot("pinned_window");
    const Point button = locate("Unpin all 2 messages").box.center();
    meanwhile([&] {
        EXPECT_TRUE(shows("Do you want to unpin all 2 messages in this chat?"));
        click("Unpin");
    });
    click(button);
    await_request("messages.unpinAllMessages");
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("2 pinned messages")));
}

} // namespace
