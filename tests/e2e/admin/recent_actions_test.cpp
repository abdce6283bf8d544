#include "core/service_settings.h"
#include "e2e/admin/admin_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/admin_log/admin_log.h"
#include "gui/session/open_chat/open_chat.h"
#include "localdc/methods/administration.h"
#include "localdc/world/view.h"
#include "platform/desktop/clipboard.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <fstream>
#include <sstream>

namespace {

using localdc::make;

/// Robin's group with a log: Robin deleted a message of Sam's and one of Noor's, Maya renamed the group, and Robin
/// pinned Priya's photo. Noor has since been removed from the group.
class RecentActionsTest : public AdminTest {
protected:
    void SetUp() override {
        plant_log();
        AdminTest::SetUp();
    }

    void plant_log() {
        auto world = server.world();
        localdc::Chat& group = hikers(*world);
        const localdc::Id maya = world->named("Maya Lindqvist");
        group.members.at(maya).admin_rights = make("chatAdminRights", {{"change_info", true}});
        localdc::log_deletion(*world, group, robin, message_saying(*world, "two free seats"));
        localdc::log_deletion(*world, group, robin, message_saying(*world, "big thermos"));
        localdc::log_action_of(*world, group, maya, "ChangeTitle",
                               {{"prev_value", "Weekend Hikers"}, {"new_value", "Trail Friends"}});
        localdc::Json photo = localdc::View(*world, robin).message(message_saying(*world, "Last Sunday"));
        photo["pinned"] = true;
        localdc::log_action_of(*world, group, robin, "UpdatePinned", {{"message", photo}});

        const localdc::Id noor = world->named("Noor Haddad");
        std::map<localdc::Id, localdc::Json> removed = localdc::removed_users(group);
        removed[noor] = make("chatBannedRights", {{"view_messages", true}});
        group.settings["removed"] = removed;
        world->remove_member(group, noor);
    }

    static localdc::Chat& hikers(localdc::World& world) {
        for (auto& [id, chat] : world.chats) {
            if (chat.profile.value("title", "") == "Weekend Hikers")
                return chat;
        }
        throw std::runtime_error("no Weekend Hikers");
    }

    localdc::Message& message_saying(localdc::World& world, std::string_view part) {
        const localdc::Id group = hikers(world).id;
        for (const int32_t id : world.history(robin, group)) {
            localdc::Message* message = world.find_message(robin, group, id);
            if (message->content.value("message", "").find(part) != std::string::npos)
                return *message;
        }
        throw std::runtime_error("no such message");
    }

    void open_recent_actions() {
        open_chat("Weekend Hikers", "cake at the top");
        await([&] { return shows_in(main_window().info_list, "Manage"); });
        click(locate_in(main_window().info_list, "Manage").box.center());
        await_text("Group name");
        click("Recent actions");
        await([&] { return log_shows("two free seats"); });
        EXPECT_TRUE(main_window().win_main->get(MUIA_Window_Activate)) << "the log comes before Edit group";
    }

    bool log_shows(std::string_view text) { return shows_in(main_window().chat_area_pages, text); }
    Point in_log(std::string_view text) { return locate_in(main_window().chat_area_pages, text).box.center(); }
    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    bool is_removed(std::string_view name) {
        auto world = server.world();
        return localdc::removed_users(hikers(*world)).contains(world->named(name));
    }

    /// Opens the user menu over a name in the log, and hands it to `act` once the service has said how the user
    /// stands.
    void user_menu(Point at, std::function<void()> act) {
        meanwhile([this, act] {
            await_worker();
            meanwhile(act);
        });
        right_click(at);
    }
};

TEST_F(RecentActionsTest, EditsThatAreNotSavedAreNotDroppedForTheLogUnlessTheUserSaysSo) {
    open_chat("Weekend Hikers", "cake at the top");
    await([&] { return shows_in(main_window().info_list, "Manage"); });
    click(locate_in(main_window().info_list, "Manage").box.center());
    await_text("Group name");
    press_key(RAWKEY_END);
    type(" Club");
    await_text("Weekend Hikers Club");

    meanwhile([&] {
        EXPECT_TRUE(shows("Changes that you made may not be saved."));
        click("Back");
    });
    click("Recent actions");
    EXPECT_TRUE(has_window("Edit group"));
    EXPECT_TRUE(shows("Weekend Hikers Club")) << "the edit is still there";
    EXPECT_FALSE(log_shows("two free seats"));

    meanwhile([&] { click("Close anyway"); });
    click("Recent actions");
    await([&] { return log_shows("two free seats"); });
    EXPECT_FALSE(has_window("Edit group"));
    EXPECT_TRUE(server.requests("channels.editTitle").empty());
}

TEST_F(RecentActionsTest, TheFilterNarrowsTheLogByKindAndByAdministrator) {
    open_recent_actions();
    EXPECT_TRUE(log_shows("Trail Friends"));
    click("Settings");
    await_text("Filter actions by type");
    click("Group info");
    click(locate("Save").box.center());
    await_request("channels.getAdminLog", 2);
    EXPECT_FALSE(server.last_request("channels.getAdminLog")["events_filter"].value("info", false));
    // The log is emptied at once and filled when the page comes: the renaming alone stays out.
    await([&] { return !log_shows("Trail Friends") && log_shows("two free seats"); });
    await_text("Selected actions");

    click("Settings");
    await_text("Filter actions by type");
    click("Group info");
    const Point list = locate("Edited messages").box.center();
    for (int turn = 0; turn < 10 && !shows("Show Actions by All Admins"); ++turn)
        wheel(list, 3);
    wheel(list, 3);
    click(locate("Robin Hale").box.center());
    screenshot("recent_actions_filter_admins");
    click(locate("Save").box.center());
    await_request("channels.getAdminLog", 3);
    const localdc::Json request = server.last_request("channels.getAdminLog");
    EXPECT_FALSE(request.contains("events_filter")) << "every kind is ticked again";
    ASSERT_EQ(request["admins"].size(), 1u);
    await([&] { return log_shows("Trail Friends") && !log_shows("two free seats"); });
}

TEST_F(RecentActionsTest, APhotoInTheLogOpensInTheViewer) {
    record_openings();

    open_recent_actions();
    for (int turn = 0; turn < 20 && !log_shows("Last Sunday"); ++turn)
        wheel(box_of(main_window().chat_area_pages).center(), 3);
    await([&] { return log_shows("Last Sunday"); });
    screenshot("recent_actions_photo");
    const Rect caption = locate_in(main_window().chat_area_pages, "Last Sunday").box;
    double_click(Point{caption.x + 20, caption.y - 60});
    await([&] { return !openings().empty(); });
    EXPECT_THAT(openings(), testing::StartsWith("[/")) << "a file of the picture cache";
}

TEST_F(RecentActionsTest, TheUserMenuBansReportsAndUnbans) {
    open_recent_actions();
    user_menu(in_log("Sam Okafor"), [this] {
        EXPECT_TRUE(shows("Ban and report")) << "the entry holds a message to report";
        screenshot("recent_actions_user_menu");
        click("Ban and report");
    });
    await([&] { return is_removed("Sam Okafor"); });
    await([&] {
        auto world = server.world();
        const localdc::Json reports = hikers(*world).settings.value("spam_reports", localdc::Json::array());
        return reports.size() == 1 && reports[0]["participant"] == sam && !reports[0]["id"].empty();
    });
    EXPECT_TRUE(log_shows("Thank you for your report"));
    EXPECT_EQ(server.requests("channels.getParticipant").size(), 1u);

    // The ban is known now, so nothing is asked and "Unban" can be chosen at once.
    meanwhile([this] {
        meanwhile([this] { press_key(RAWKEY_RETURN); });
        click("Unban");
    });
    right_click(in_log("Sam Okafor"));
    await([&] { return !is_removed("Sam Okafor"); });
    EXPECT_EQ(server.requests("channels.getParticipant").size(), 1u);
    await([&] { return log_shows("User unbanned"); });

    // Noor's ban becomes known while the menu is open.
    user_menu(in_log("Noor Haddad"), [this] {
        meanwhile([this] { press_key(RAWKEY_RETURN); });
        click("Unban");
    });
    await([&] { return !is_removed("Noor Haddad"); });
    EXPECT_EQ(server.requests("channels.getParticipant").size(), 2u);
}

TEST_F(RecentActionsTest, ARestrictionFromTheMenuReachesTheServiceAndTheLog) {
    open_recent_actions();
    user_menu(in_log("Sam Okafor"), [this] { click("Restrict user"); });
    await([&] { return has_window("User permissions"); });
    await_text("What can this member do?");
    screenshot("recent_actions_restrict");
    click("Send messages");
    click("Save");
    await_request("channels.editBanned");
    EXPECT_TRUE(server.last_request("channels.editBanned")["banned_rights"].value("send_plain", false));
    await([&] {
        auto world = server.world();
        return hikers(*world).members.at(sam).banned_rights.value("send_plain", false);
    });

    // The log looks for newer actions every five seconds, and shows the restriction.
    advance(6s);
    await([&] { return log_shows("changed restrictions for"); });
}

TEST_F(RecentActionsTest, AnAdministratorIsShownButNotRestrictedAndTheCreatorGetsNoMenu) {
    open_recent_actions();
    const size_t asked = server.requests("channels.getParticipant").size();
    user_menu(in_log("Maya Lindqvist"), [this] { click("Restrict user"); });
    await([&] { return has_window("User permissions"); });
    EXPECT_TRUE(shows("OK")) << "an administrator's restrictions are only shown";
    EXPECT_FALSE(shows("Cancel"));
    screenshot("recent_actions_admin_view_only");
    click("OK");
    await_worker();
    EXPECT_EQ(server.requests("channels.getParticipant").size(), asked + 1) << "asked for the menu, not for the editor";

    // A menu would run the first step; without one both wait for the explanation that "?" opens.
    auto offered = std::make_shared<bool>(false);
    meanwhile([this, offered] {
        *offered = shows("Restrict user");
        if (*offered)
            press_key(RAWKEY_ESC);
    });
    const Rect line = locate_in(main_window().chat_area_pages, "Robin Hale pinned").box;
    right_click(Point{line.x + 10, line.y + line.height / 2});
    meanwhile([this] { press_key(RAWKEY_RETURN); });
    click("?");
    EXPECT_FALSE(*offered) << "the creator of the group gets no menu";
}

TEST_F(RecentActionsTest, TheMenuAndTheEditorInTheDark) {
    choose_menu("Dark Theme");
    open_recent_actions();
    user_menu(in_log("Sam Okafor"), [this] {
        screenshot("recent_actions_user_menu_dark");
        click("Restrict user");
    });
    await([&] { return has_window("User permissions"); });
    await_text("What can this member do?");
    screenshot("recent_actions_restrict_dark");
    click("Cancel");
}

/// Robin's group deletes its messages after a day; the family's group, whose members may not change its settings,
/// after a week.
/// More new actions than one page holds: the look for them goes on below its first page, so none is left out.
TEST_F(RecentActionsTest, ManyNewActionsComeInWhole) {
    open_recent_actions();
    // The view asks for older actions whenever it is at its top, as it may be before the look for new ones: that page
    // has come back before the clock moves, and the look for new ones goes out then.
    wheel(in_log("two free seats"), -3);
    await_worker();
    {
        auto world = server.world();
        for (int i = 0; i < 120; ++i) {
            localdc::log_action_of(*world, hikers(*world), robin, "ChangeTitle",
                                   {{"prev_value", "Weekend Hikers"}, {"new_value", "Summit " + std::to_string(i)}});
        }
    }
    server.forget_requests();
    advance(6s);
    // Above the four old actions: the newest hundred of the new ones, then the twenty below them.
    const auto asked_above_old = [&] {
        std::vector<localdc::Json> asked;
        for (const localdc::Request& request : server.requests("channels.getAdminLog")) {
            if (request.body.value("min_id", 0) == 4)
                asked.push_back(request.body);
        }
        return asked;
    };
    await([&] { return asked_above_old().size() >= 2; });
    const std::vector<localdc::Json> asked = asked_above_old();
    EXPECT_EQ(asked[0].value("max_id", -1), 0);
    EXPECT_EQ(asked[1].value("max_id", -1), 25);
    await([&] { return log_shows("Summit 119"); });
    const Point in_view = in_log("Summit 119");
    await([&] {
        wheel(in_view, -3);
        return log_shows("Summit 0");
    });
    EXPECT_TRUE(log_shows("Summit 1"));
}

/// A log longer than a page, whose older page the service refuses once Robin has lost the right to see it.
class LongLogTest : public RecentActionsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            for (int i = 0; i < 110; ++i) {
                localdc::log_action_of(*world, hikers(*world), robin, "ChangeTitle",
                                       {{"prev_value", "Weekend Hikers"}, {"new_value", "Ridge " + std::to_string(i)}});
            }
        }
        RecentActionsTest::SetUp();
    }
};

TEST_F(LongLogTest, ARefusedPageSaysWhyAndIsNotAskedForAgain) {
    open_recent_actions();
    {
        auto world = server.world();
        localdc::Chat& group = hikers(*world);
        group.creator = sam;
        group.members.at(robin).admin_rights = make("chatAdminRights", {});
    }
    server.forget_requests();
    // The log also looks for newer actions every few seconds, which a slow machine lets come in between.
    const auto older_pages_asked = [&] {
        return std::ranges::count_if(server.requests("channels.getAdminLog"), [](const localdc::Request& request) {
            return request.body.value("max_id", 0) != 0;
        });
    };
    const Point in_view = in_log("two free seats");
    await([&] {
        wheel(in_view, -10);
        return older_pages_asked() > 0;
    });
    await([&] { return log_shows("CHAT_ADMIN_REQUIRED"); });
    screenshot("recent_actions_refused");
    for (int turn = 0; turn < 10; ++turn)
        wheel(in_view, -10);
    settle();
    EXPECT_EQ(older_pages_asked(), 1);
}

/// An older page that gets no answer is told in words, where the log showed a result code.
TEST_F(LongLogTest, AnOlderPageWithoutAnAnswerIsToldSo) {
    open_recent_actions();
    const Point in_view = in_log("two free seats");
    server.faults()->stall = true;
    await([&] {
        wheel(in_view, -10);
        return log_shows("older actions could not be loaded") || log_shows("rc=");
    });
    EXPECT_FALSE(log_shows("rc="));
    EXPECT_TRUE(log_shows("Telegram did not answer"));
    server.faults()->stall = false;
}

class AutoDeleteButtonTest : public AdminTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            chat_named_in(*world, "Weekend Hikers").settings["ttl_period"] = 86'400;
            localdc::Chat& family = chat_named_in(*world, "Family");
            family.settings["ttl_period"] = 604'800;
            family.profile["default_banned_rights"] =
                make("chatBannedRights", {{"change_info", true}, {"until_date", INT32_MAX}});
        }
        AdminTest::SetUp();
    }

    static localdc::Chat& chat_named_in(localdc::World& world, std::string_view title) {
        for (auto& [id, chat] : world.chats) {
            if (chat.profile.value("title", "") == title)
                return chat;
        }
        throw std::runtime_error("no such chat");
    }
};

TEST_F(AutoDeleteButtonTest, TheButtonSetsThePeriodOrTellsIt) {
    open_chat("Weekend Hikers", "cake at the top");
    GlyphButton* button = main_window().auto_delete_button;
    await([&] { return shows_in(button, "1d"); });
    screenshot("auto_delete_button");
    meanwhile([this] {
        screenshot("auto_delete_button_dialog");
        // The drum turns six rows, from 1 day to 1 week, in moves of half a row that it sees one by one.
        // A row of the drum is 40 unscaled pixels high; the rows beside the middle one are squeezed, so that the
        // texts on them stand nearer than a row apart.
        const int row = scaled(40);
        const Point start = locate("1 day").box.center();
        mouse_down(start);
        for (int move = 1; move <= 12; ++move)
            meanwhile([this, start, row, move] { hover(Point{start.x, start.y - move * row / 2}); });
        meanwhile([this, start, row] {
            mouse_up(Point{start.x, start.y - 6 * row});
            meanwhile([this] { click("Save"); });
        });
    });
    click(button);
    await_request("messages.setHistoryTTL");
    EXPECT_EQ(server.last_request("messages.setHistoryTTL")["period"], 604'800);
    await([&] { return shows_in(button, "1w"); });
    EXPECT_EQ(chat_named_in(*server.world(), "Weekend Hikers").settings.value("ttl_period", 0), 604'800);
    await([&] { return view_shows("automatically deleted after 1 week"); });

    advance(10s);
    await([&] { return !view_shows("automatically deleted after"); });
    open_chat("Family", "One o'clock");
    await([&] { return shows_in(button, "1w"); });
    server.forget_requests();
    click(button);
    await([&] { return view_shows("automatically deleted after 1 week"); });
    EXPECT_FALSE(shows("Disable")) << "a member who may not change it is only told the period";
    EXPECT_TRUE(server.requests("messages.setHistoryTTL").empty());

    choose_menu("Dark Theme");
    click(row_of("Weekend Hikers"));
    await([&] { return shows_in(button, "1w"); });
    screenshot("auto_delete_button_dark");
    meanwhile([this] {
        screenshot("auto_delete_button_dialog_dark");
        click("Cancel");
    });
    click(button);
}

/// While the chat's new period waits for the service a notice says so at once (before, nothing showed), and the
/// period's own notice follows the answer.
TEST_F(AutoDeleteButtonTest, APeriodOnItsWaySaysThatItWaits) {
    open_chat("Weekend Hikers", "cake at the top");
    GlyphButton* button = main_window().auto_delete_button;
    await([&] { return shows_in(button, "1d"); });
    server.mishandle_next("messages.setHistoryTTL", localdc::Mishap::hold_answer);
    meanwhile([this] { click("Disable"); });
    click(button);
    await_request("messages.setHistoryTTL");
    await([&] { return view_shows("waiting for Telegram"); });
    screenshot("chat_ttl_waits");
    EXPECT_TRUE(button->get(MUIA_ShowMe));
    server.release_answers();
    await([&] { return view_shows("Auto-delete is now disabled."); });
    await([&] { return !button->get(MUIA_ShowMe); });
}

/// A period whose answer comes after the box that told it as unknown is then shown as the service has it.
TEST_F(AutoDeleteButtonTest, APeriodWhoseAnswerComesLateIsFollowed) {
    open_chat("Weekend Hikers", "cake at the top");
    GlyphButton* button = main_window().auto_delete_button;
    await([&] { return shows_in(button, "1d"); });
    server.mishandle_next("messages.setHistoryTTL", localdc::Mishap::hold_answer);
    std::string told;
    meanwhile([this] { click("Disable"); });
    meanwhile_when([this] { return shows("did not answer"); },
                   [&] {
                       told = ScreenText(desktop().picture(), desktop().active_window()->box()).all();
                       std::ranges::replace(told, '\n', ' ');
                       press_key(RAWKEY_RETURN);
                   });
    click(button);
    await_request("messages.setHistoryTTL");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("it is not known whether the auto-delete timer of this chat was changed"));
    server.release_answers();
    await([&] { return !button->get(MUIA_ShowMe); });
    EXPECT_EQ(chat_named_in(*server.world(), "Weekend Hikers").settings.value("ttl_period", -1), 0);
}

} // namespace

/// Robin's log also tells of an invite link he deleted: its link copies the address instead of opening it.
class LogLinksTest : public RecentActionsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            const std::string link = "https://" + std::string(service_settings().link_host()) + "/+trailcrew";
            localdc::log_action_of(
                *world, hikers(*world), robin, "ExportedInviteDelete",
                {{"invite",
                  make("chatInviteExported",
                       {{"link", link}, {"title", "Trail crew"}, {"admin_id", robin}, {"date", world->now()}})}});
        }
        record_openings();
        RecentActionsTest::SetUp();
    }
};

TEST_F(LogLinksTest, AnInviteLinkIsCopiedAndANameOpensThePersonsChat) {
    open_recent_actions();
    for (int turn = 0; turn < 20 && !log_shows("Trail crew"); ++turn)
        wheel(box_of(main_window().chat_area_pages).center(), -3);
    await([&] { return log_shows("Trail crew"); });
    click(in_log("Trail crew"));
    await([&] {
        return clipboard_read_text() == "https://" + std::string(service_settings().link_host()) + "/+trailcrew";
    });
    EXPECT_TRUE(log_shows("Invite link copied to clipboard."));
    screenshot("recent_actions_link_copied");

    // Maya's name in her renaming of the group stands for her.
    click(in_log("Maya Lindqvist"));
    await([&] { return gui_current_row() && gui_current_row()->title == "Maya Lindqvist"; });
    await_worker();
    EXPECT_EQ(openings(), "") << "neither link leaves the program";
}
