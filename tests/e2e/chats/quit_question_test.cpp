// A quit asks first while something that the user did waits in memory alone.

#include "e2e/chats/chats_test.h"
#include "platform/system/files.h"

#include <gmock/gmock.h>

namespace {

using QuitQuestionTest = ChatsTest;

/// An edit that neither the disk nor the service has taken: Ctrl+Q asks, naming the edits; Return keeps the program,
/// and "Quit anyway" quits.
TEST_F(QuitQuestionTest, AQuitAsksWhileAnEditIsNeitherOnDiskNorAnswered) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    server.faults()->stall = true;
    const FullDisk full("");
    pick_from_menu(message_with("head torch"), "Edit");
    press_key(RAWKEY_END);
    std::string told;
    meanwhile_when([&] { return desktop().active_window() && box_text().find("could not") != std::string::npos; },
                   [&] {
                       told = box_text();
                       screenshot("quit_first_box");
                       press_key(RAWKEY_RETURN);
                   });
    type(" Please!\n");
    await([&] { return steps_left() == 0; });
    EXPECT_THAT(told, testing::HasSubstr("Your edits could not be saved:"));

    const auto ask = [&](const std::function<void()>& answer) {
        std::string asked;
        meanwhile_when([&] { return shows("Corvalen could not save these yet:"); },
                       [&, answer] {
                           asked = box_text();
                           screenshot("quit_question");
                           answer();
                       });
        press_shortcut('q', IEQUALIFIER_CONTROL);
        await([&] { return steps_left() == 0; });
        return asked;
    };
    const std::string asked = ask([&] { press_key(RAWKEY_RETURN); });
    EXPECT_THAT(asked, testing::HasSubstr("edits that Telegram has not answered yet"));
    EXPECT_THAT(asked, testing::Not(testing::HasSubstr("messages")));
    ASSERT_TRUE(is_running()) << "Return keeps the program";
    EXPECT_THAT(window_titles(), testing::Contains("Corvalen"));

    ask([&] { click("Quit anyway"); });
    await([&] { return !is_running(); });
}

} // namespace
