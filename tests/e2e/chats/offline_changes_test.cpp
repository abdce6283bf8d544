// Changes to messages asked for while there is no connection at all: their requests never leave, so that a box can
// say for certain that nothing was done, where one that went and got no answer says that it is not known.

#include "e2e/chats/chats_test.h"
#include "gui/widgets/editor/panel_button.h"
#include "platform/host/keys.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

class OfflineChangesTest : public ChatsTest {
protected:
    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }
};

TEST_F(OfflineChangesTest, AChangeAskedForOfflineIsToldAsNotMade) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await([&] { return has_window("Connecting to Telegram ..."); });
    server.forget_requests();

    const struct {
        const char* name;
        const char* message;
        const char* entry;
        std::function<void()> confirm;
        const char* told;
    } cases[] = {
        {"delete", "head torch", "Delete", [this] { press_key(RAWKEY_RETURN); },
         "The message could not be deleted (no connection to Telegram)."},
        {"pin", "Guilty", "Pin", [this] { click("Only for me"); }, "That did not work: no connection to Telegram"},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.name);
        std::string told;
        meanwhile([&] { click(change.entry); });
        meanwhile(change.confirm);
        meanwhile_when([&] { return shows("no connection") || shows("did not answer"); },
                       [&] {
                           told = box_text();
                           screenshot("offline_change");
                           press_key(RAWKEY_RETURN);
                       });
        right_click(message_with(change.message));
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(change.told));
        EXPECT_TRUE(view_shows(change.message));
    }

    // An edit, whose new text showed at once, goes back to the text that the service has.
    std::string told;
    meanwhile([&] { click("Edit"); });
    right_click(message_with("head torch"));
    press_key(RAWKEY_END);
    meanwhile_when([&] { return shows("no connection") || shows("did not answer"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    type(" Please!\n");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("The message could not be edited (no connection to Telegram)."));
    await([&] { return !view_shows("Please!"); });
    EXPECT_TRUE(view_shows("head torch"));

    EXPECT_TRUE(server.requests("messages.deleteMessages").empty());
    EXPECT_TRUE(server.requests("messages.updatePinnedMessage").empty());
    EXPECT_TRUE(server.requests("messages.editMessage").empty());
}

/// A forward sent from its bar while there is no connection shows at once in the target chat as it will look, with
/// its "Forwarded from" header and the waiting clock, and no box says that it failed: it goes, once, as soon as the
/// connection is back.
TEST_F(OfflineChangesTest, AForwardSentOfflineShowsAtOnceAndGoesOnceTheConnectionIsBack) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    pick_from_menu(message_with("Guilty"), "Forward");
    type("Maya\n");
    await([&] { return view_shows("cinnamon buns"); });
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await([&] { return has_window("Connecting to Telegram ..."); });

    type("\n");
    await([&] { return view_shows("Forwarded from Sam Okafor"); });
    EXPECT_TRUE(view_shows("Guilty"));
    await([&] { return !static_cast<bool>(main_window().edit_bar->get(MUIA_ShowMe)); });
    screenshot("forward_waiting_offline");
    settle();
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Forward")));
    EXPECT_TRUE(server.requests("messages.forwardMessages").empty());

    server.faults()->refuse_connections = false;
    await([&] { return !has_window("Connecting to Telegram ..."); });
    await_request("messages.forwardMessages");
    settle();
    EXPECT_EQ(server.requests("messages.forwardMessages").size(), 1U);
    EXPECT_TRUE(view_shows("Forwarded from Sam Okafor"));
}

} // namespace
