// "Active sessions": ending one session, and all the others.

#include "core/system_info.h"
#include "e2e/people/people_test.h"
#include "gui/app/preferences.h"

namespace {

class SessionsTest : public PeopleTest {
protected:
    void SetUp() override {
        log_in();
        {
            auto world = server.world();
            const localdc::Id me = world->named("Robin Hale");
            for (const auto& [key, device] : {std::pair(111ULL, "Pixel Phone"), std::pair(222ULL, "Office Laptop")}) {
                localdc::Login login{.user = me, .date = world->now() - 3600};
                const char* version = key == 111 ? "5.2 (Trailhead)" : "1.0";
                login.connection = {{"device_model", device}, {"api_id", 6}, {"app_version", version}};
                world->logins[key] = login;
            }
        }
    }

    void open_sessions() {
        in_side_menu_settings();
        click("Privacy and Security");
        await([&] { return shows("Active sessions") && shows("3"); });
        click("Active sessions");
        await([&] { return has_window("Active sessions") && shows("Office Laptop"); });
    }

    void in_side_menu_settings() {
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
    }

    /// A device is ended by the cross at the right of its row; a click on the row itself shows its details.
    void terminate(std::string_view row) {
        meanwhile([&] { press_key(RAWKEY_RETURN); });
        if (row == "Terminate all other sessions")
            click(row);
        else
            click(Point{locate("Close").box.right(), locate(row).box.center().y});
    }
};

TEST_F(SessionsTest, EndsOneSessionAndThenAllOthers) {
    open_sessions();
    EXPECT_TRUE(shows("This device") && shows("Pixel Phone") && shows("Active Devices"));
    EXPECT_TRUE(shows("Corvalen (Trailhead)")) << "an unofficial application is known by what it is built on";
    EXPECT_TRUE(shows("Corvalen 1.0"));
    screenshots("active_sessions", [&] { open_sessions(); });

    terminate("Pixel Phone");
    EXPECT_EQ(request_of("account.resetAuthorization")["hash"], 111);
    await([&] { return !shows("Pixel Phone"); });
    EXPECT_TRUE(shows("Office Laptop"));

    terminate("Terminate all other sessions");
    await_request("auth.resetAuthorizations");
    await([&] { return !shows("Office Laptop"); });
    EXPECT_FALSE(shows("Terminate all other sessions"));
}

TEST_F(SessionsTest, RenamingStartsFromTheNameThatThisDeviceGoesBy) {
    open_sessions();
    EXPECT_TRUE(shows(sys_device_model()));
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Rename");
    EXPECT_EQ(gui_prefs_get("devicename"), sys_device_model());
}

} // namespace
