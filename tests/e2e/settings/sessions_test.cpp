// "Active sessions": ending one session, and all the others.

#include "core/system_info.h"
#include "e2e/people/people_test.h"
#include "gui/app/preferences.h"

namespace {

// Drives the "Active sessions" window against the test server and checks both what the window
// shows and what the server receives or keeps. SetUp logs in and then gives the same user two more
// logins, so every test starts with this device and two others. The tests reach the window through
// open_sessions, then end sessions or rename this device. Confirmations are answered by callbacks
// set up with meanwhile before the click that brings them up.
class SessionsTest : public PeopleTest {
protected:
    void SetUp() override {
        log_in();
        {
            auto world = server.world();
            const localdc::Id me = world->named("Robin Hale");
            // The map key is the hash by which a session is ended: 111 stands for the phone, which
            // the tests end, and 222 for the laptop.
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
        // Three is this device plus the two logins from SetUp.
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
        // The cross has no text to locate, so its place is put together: across from the right
        // edge of "Close", down from the middle of the named row.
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
    // With this device alone left, the row that ends the others goes too.
    EXPECT_FALSE(shows("Terminate all other sessions"));
}

/// An end that the service refuses says why; one that it never answers says that it may have happened. The row stays
/// until the service lists the sessions without it.
TEST_F(SessionsTest, ARefusedOrUnansweredEndIsTold) {
    open_sessions();
    const std::pair<std::function<void()>, std::string_view> cases[] = {
        {[&] {
             server.fail_next("account.resetAuthorization", {400, "HASH_INVALID"});
         },
         "That did not work (HASH_INVALID)."},
        {[&] { server.mishandle_next("account.resetAuthorization", localdc::Mishap::ignore); },
         "it is not known whether the change was made"},
    };
    // Both cases can use the same row, since neither failure removes login 111.
    for (const auto& [fault, told_text] : cases) {
        SCOPED_TRACE(told_text);
        fault();
        std::string told;
        meanwhile([&] { press_key(RAWKEY_RETURN); });
        // Two boxes follow the click: Return accepts the first, and this callback waits for the
        // second. The text is copied before Return closes that box.
        meanwhile_when([&] { return shows("did not work") || shows("did not answer"); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
        click(Point{locate("Close").box.right(), locate("Pixel Phone").box.center().y});
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(told_text));
        EXPECT_TRUE(shows("Pixel Phone"));
        EXPECT_TRUE(server.world()->logins.contains(111));
    }
}

TEST_F(SessionsTest, RenamingStartsFromTheNameThatThisDeviceGoesBy) {
    open_sessions();
    EXPECT_TRUE(shows(sys_device_model()));
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Rename");
    // Return takes the proposed name untouched, so the stored name shows what the proposal was.
    EXPECT_EQ(gui_prefs_get("devicename"), sys_device_model());
}

} // namespace
