#include "e2e/chats/chats_test.h"

namespace {

using localdc::Json;

class PinnedTest : public ChatsTest {
protected:
    void open_hikers() {
        open_chat("Weekend Hikers", "cake at the top");
        await([&] { return view_shows("Pinned message"); });
    }
    Point bar_button() { return point_in(main_window().chat_view, box_of(main_window().chat_view).width - 10, 20); }
};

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
    screenshot("pinned_window");
    const Point button = locate("Unpin all 2 messages").box.center();
    meanwhile([&] {
        EXPECT_TRUE(shows("Do you want to unpin all 2 messages in this chat?"));
        mouse_up(button); // the row answers the press
        click("Unpin");
    });
    mouse_down(button);
    await_request("messages.unpinAllMessages");
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("2 pinned messages")));
}

} // namespace
