#include "e2e/admin/admin_test.h"
#include "gui/chat/tabs/folder_tabs.h"

#include <algorithm>

namespace {

/// While the service makes a new chat, the window that asked says that it waits, and takes no second click.
class PendingCreationTest : public AdminTest {
protected:
    void SetUp() override { log_in(); }

    void from_side_menu(const std::string& entry) {
        meanwhile([this, entry] { click(entry); });
        click(point_in(main_window().folder_bar_side, 30, 20));
    }

    bool has_window(std::string_view title) {
        const std::vector<std::string> titles = window_titles();
        return std::ranges::find(titles, title) != titles.end();
    }

    size_t chats_titled(std::string_view title) {
        auto world = server.world();
        return std::ranges::count_if(
            world->chats, [&](const auto& entry) { return entry.second.profile.value("title", "") == title; });
    }

    /// New Group, its name, and Maya as its member, up to the press of Create.
    void pick_group(std::string_view name) {
        from_side_menu("New Group");
        await([&] { return has_window("New Group"); });
        type(name);
        press_key(RAWKEY_RETURN);
        await([&] {
            return std::ranges::any_of(window_titles(),
                                       [](const std::string& title) { return title.ends_with(" members"); });
        });
        click("Maya Lindqvist");
        ASSERT_TRUE(has_window("1 of 200 members"));
    }

    /// Lets the program's clock run until the box shows, as the service stays silent.
    void wait_in_silence(const bool& told) {
        for (int step = 0; step < 30 && !told; ++step)
            advance_for_worker(5s);
        ASSERT_TRUE(told) << "the program still waits for the service";
    }
};

TEST_F(PendingCreationTest, TheMemberPickerSaysThatItWaitsAndTakesNoSecondCreate) {
    pick_group("Trail Crew");
    server.mishandle_next("messages.createChat", localdc::Mishap::hold_answer);
    click("Create");
    await_request("messages.createChat");
    EXPECT_TRUE(has_window("1 of 200 members - waiting for Telegram..."));
    EXPECT_TRUE(has_window("New Group - waiting for Telegram..."));
    screenshot("group_waiting");
    // Neither another member nor a second Create is taken meanwhile; the worker, which waits, would have it next.
    click("Sam Okafor");
    click("Create");
    EXPECT_TRUE(has_window("1 of 200 members - waiting for Telegram..."));

    server.release_answers();
    await([&] { return !has_window("1 of 200 members - waiting for Telegram..."); });
    await([&] { return !has_window("New Group"); });
    await_worker();
    EXPECT_EQ(server.requests("messages.createChat").size(), 1U);
    EXPECT_EQ(server.last_request("messages.createChat")["users"].size(), 1U) << "Maya alone";
    EXPECT_EQ(chats_titled("Trail Crew"), 1U);
}

/// Without an answer the box says that the group may have been made; the picker then stays as it was, awake, for the
/// user to look in the chats first.
TEST_F(PendingCreationTest, AGroupWithoutAnAnswerLeavesThePickerAsItWas) {
    pick_group("Quiet Crew");
    bool told = false;
    meanwhile_when([this] { return box_text().find("Telegram did not answer") != std::string::npos; },
                   [this, &told] {
                       told = true;
                       press_key(RAWKEY_RETURN);
                   });
    server.mishandle_next("messages.createChat", localdc::Mishap::ignore);
    click("Create");
    await_request("messages.createChat");
    wait_in_silence(told);
    await([&] { return has_window("1 of 200 members"); });
    EXPECT_TRUE(has_window("New Group"));
    screenshot("group_unanswered");
}

TEST_F(PendingCreationTest, NewChannelSaysThatItWaits) {
    from_side_menu("New Channel");
    await([&] { return has_window("New Channel"); });
    type("Ridge Reports");
    server.mishandle_next("channels.createChannel", localdc::Mishap::hold_answer);
    click("Create");
    await_request("channels.createChannel");
    EXPECT_TRUE(has_window("New Channel - waiting for Telegram..."));
    server.release_answers();
    await([&] { return !has_window("New Channel - waiting for Telegram..."); });
    EXPECT_EQ(server.requests("channels.createChannel").size(), 1U);
}

} // namespace
