/*
 * Drives the boost window of a group from the chat to the service and back, against a server whose
 * world the test can read and change. A test first hands out boost slots in that world, then goes
 * through the settings windows to the boost window, and last compares the requests that were sent,
 * the slots and levels in the world, and the words on the screen. Slots have to be set before the
 * window asks for them. Steps for message boxes are queued before the click that leads to the box.
 */
#include "e2e/chats/chats_test.h"
#include "gui/features/group_settings/boosts/boost_window.h"
#include "platform/desktop/mui/application.h"

#include <chrono>

namespace {

using localdc::Json;
using namespace std::chrono_literals;

/// Robin runs "Weekend Hikers", which nobody boosts yet; Robin's boosts go to other chats.
class BoostsTest : public ChatsTest {
protected:
    struct Slot {
        int32_t number;
        std::string_view chat;
        int32_t cooling_for = 0; ///< Seconds until it can move.
    };

    // Replaces the account's slots and raises the level of each named chat by one per slot, so
    // slots and levels agree from the start. A chat that is named twice gains two. With
    // `cooling_for` left at 0 the cooldown ends at the present moment, so the slot can move at
    // once.
    void give_slots(std::initializer_list<Slot> slots) {
        auto world = server.world();
        Json kept = Json::array();
        for (const Slot& slot : slots) {
            const localdc::Id chat = world->named(slot.chat);
            kept.push_back({{"slot", slot.number},
                            {"peer", chat},
                            {"date", world->now() - 86'400 * 3},
                            {"expires", world->now() + 86'400 * 300},
                            {"cooldown_until", world->now() + slot.cooling_for}});
            world->chats.at(chat).profile["level"] = world->chats.at(chat).profile.value("level", 0) + 1;
        }
        world->users.at(robin).settings["boost_slots"] = kept;
    }

    int level_of(std::string_view chat) {
        auto world = server.world();
        return world->chats.at(world->named(chat)).profile.value("level", 0);
    }

    // Gives 0 when no slot bears the number, so a lost slot shows up in the comparison with a
    // chat's id.
    localdc::Id boosted_by_slot(int32_t number) {
        auto world = server.world();
        for (const Json& slot : world->users.at(robin).settings["boost_slots"]) {
            if (slot["slot"] == number)
                return slot["peer"].get<localdc::Id>();
        }
        return 0;
    }

    /// A step for the message box that a worker's answer opens: it waits for the box to show `text` first. A box that
    /// never shows it fails the test and is cancelled, rather than waited for without end.
    void once_shown(std::string text, std::function<void()> action,
                    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + 30s) {
        // The step keeps its own copies, since this call may have returned by the time a queued
        // step runs.
        meanwhile([this, text, action, deadline] {
            if (shows(text)) {
                action();
            } else if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "\"" << text << "\" never showed; the screen shows:\n" << screen_text();
                press_key(RAWKEY_ESC);
            } else {
                // The deadline is handed on; left to its default it would start at 30 seconds
                // again with each round and never pass.
                once_shown(text, action, deadline);
            }
        });
    }

    /// Edit group, its Appearance, and the colour window's "What are boosts?".
    void boost_hikers() {
        open_chat("Weekend Hikers", "cake at the top");
        await([&] { return shows_in(main_window().info_list, "Manage"); });
        click(locate_in(main_window().info_list, "Manage").box.center());
        await_text("Group name");
        click("Appearance");
        await_text("What are boosts?");
        click("What are boosts?");
        await_request("premium.getBoostsStatus");
        await_text("Boost Group");
    }
};

TEST_F(BoostsTest, TickedSlotsMoveAndTheCountsFollow) {
    // Slot 2 has 2 * 3,600 - 300 = 6,900 seconds to go, which is 1:55 and soon 1:54, so the test
    // looks only for "1:5".
    give_slots({{1, "Field Notes"}, {2, "Night Sky", 2 * 3'600 - 300}, {3, "Open Workshop"}});
    boost_hikers();
    EXPECT_TRUE(shows("Enable stories for group")) << "a group at level 0";
    EXPECT_TRUE(shows("Level 1 Unlocks:"));
    EXPECT_TRUE(shows("1 Story Per Day")) << "the level list names what groups get";
    screenshot("boost_group");

    click("Boost Group");
    await_request("premium.getMyBoosts");
    await_text("To boost Weekend Hikers, reassign a previous");
    EXPECT_TRUE(shows("available in 1:5")) << "the slot that cools down counts down";
    EXPECT_FALSE(shows("Reassign")) << "nothing is ticked yet, so there is only Cancel";
    const std::vector<mui::Window*> windows = mui::application().windows();
    const auto reassign = std::ranges::find_if(windows, [](mui::Window* window) {
        return window->is_open() && window->get(MUIA_Window_Title) == std::string_view("Reassign boost");
    });
    ASSERT_NE(reassign, windows.end());
    EXPECT_TRUE((*reassign)->box().contains(gui_boost_window()->box())) << "the boost window's button would show";

    click("Night Sky");
    EXPECT_TRUE(shows("Wait until the boost is available")) << "a cooling slot cannot be ticked";
    click("Field Notes");
    click("Open Workshop");
    screenshot("boost_reassign");
    // Read after the slot was given and before it moves: the check below is for one less than
    // this, whatever level the chat had.
    const int field_notes = level_of("Field Notes");
    click(locate("Reassign").box.center());
    await_request("premium.applyBoost");
    EXPECT_EQ(server.last_request("premium.applyBoost")["slots"], Json::array({1, 3}));
    await_text("You boosted Weekend Hikers! x2");
    EXPECT_TRUE(shows("2 boosts are reassigned from 2 groups")) << "a channel and a group gave one each";
    EXPECT_FALSE(shows("reassign a previous")) << "the list has closed";

    const localdc::Id hikers = server.world()->named("Weekend Hikers");
    EXPECT_EQ(boosted_by_slot(1), hikers);
    EXPECT_EQ(boosted_by_slot(3), hikers);
    EXPECT_EQ(boosted_by_slot(2), server.world()->named("Night Sky"));
    EXPECT_EQ(level_of("Weekend Hikers"), 2);
    EXPECT_EQ(level_of("Field Notes"), field_notes - 1);
    EXPECT_TRUE(shows("Level 2")) << "the bar follows the new count";
}

TEST_F(BoostsTest, TheLevelBarIsFilledAsFarAsTheBoostsHaveComeTowardsTheNextLevel) {
    // A quarter of the way: 3 boosts, of the 2 to 6 that level 1 spans.
    server.on("premium.getBoostsStatus", [this](const localdc::Request& request) {
        // The built-in answer is kept but for four numbers. The bar is then (3 - 2) / (6 - 2), a
        // quarter full, which reaches the label at its left end and not the one at its right.
        Json status = server.built_in(request);
        status.update({{"level", 1}, {"current_level_boosts", 2}, {"boosts", 3}, {"next_level_boosts", 6}});
        return status;
    });
    boost_hikers();
    screenshot("boost_level_bar");
    // Each label is drawn in the filled part's colour where the fill reaches it.
    const FoundText reached = locate("Level 1");
    const FoundText next = locate("Level 2");
    EXPECT_LT(reached.box.x, next.box.x);
    EXPECT_NE(reached.color, next.color) << "the fill reaches the first label only";
}

TEST_F(BoostsTest, ASingleCoolingSlotSaysWhenItCanMove) {
    // 7,000 seconds are 116 minutes and 40 seconds, so the count stays at 116 for the first 40
    // seconds after the slot is made.
    give_slots({{1, "Night Sky", 7'000}}); // the service's clock and ours may differ by a second or so
    boost_hikers();
    once_shown("change the group you boost only once a day", [&] {
        EXPECT_TRUE(shows("116 minutes")) << "under two hours counts in minutes";
        EXPECT_FALSE(shows("hours"));
        press_key(RAWKEY_RETURN);
    });
    click("Boost Group");
    // Lets the work that the click started end, so that an empty list of requests means that none
    // was sent.
    await_worker();
    EXPECT_TRUE(server.requests("premium.applyBoost").empty());
    EXPECT_EQ(level_of("Weekend Hikers"), 0);
}

TEST_F(BoostsTest, ASingleSlotElsewhereIsMovedOnReplace) {
    give_slots({{1, "Field Notes"}});
    choose_menu("Dark Theme");
    boost_hikers();
    once_shown("You currently boost Field Notes.", [&] { press_key(RAWKEY_RETURN); }); // "Replace", the first
    click("Boost Group");
    await_request("premium.applyBoost");
    await_text("You boosted Weekend Hikers!");
    EXPECT_EQ(boosted_by_slot(1), server.world()->named("Weekend Hikers"));
    EXPECT_TRUE(shows("1 boost is reassigned from 1 channel."));
    // No slot is left to give, so the button only closes.
    screenshot("dark_boost_group");
    click("OK");
    await_no_text("You boosted Weekend Hikers!");
    // Still the one request from before: OK sent nothing more.
    EXPECT_EQ(server.requests("premium.applyBoost").size(), 1u);
}

} // namespace
