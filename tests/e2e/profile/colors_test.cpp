// The name and profile colour window, where "Apply" sends exactly the change or nothing.

#include "e2e/people/people_test.h"

namespace {

using localdc::Json;

class ColorsTest : public PeopleTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            world->users.at(localdc::first_account.id).profile["premium"] = true;
        }
        log_in();
    }

    void open_colors() {
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
        click("My Account");
        await([&] { return has_window("Info"); });
        click("Your Name Color");
        await([&] { return has_window("Color preview") && shows("APPLY STYLE"); });
    }

    /// The parts draw no text on their swatches, so these count from the rows below them, at a font of 13.
    Point profile_swatch(int column) {
        const Rect row = locate("Add icons to Profile").box;
        const int part_left = row.x - 60;
        const int grid_top = row.center().y - 18 - 6 - 56;
        return {part_left + 17 + column * 43 + 15, grid_top + 13 + 15};
    }

    Json me() {
        auto world = server.world();
        return world->users.at(localdc::first_account.id).profile;
    }
};

TEST_F(ColorsTest, AProfileColourIsSentOnceAndAnUnchangedChoiceSendsNothing) {
    open_colors();
    screenshots("colors_profile", [&] { open_colors(); });
    EXPECT_FALSE(shows("Reset Profile Color"));
    click(profile_swatch(2));
    await([&] { return shows("Reset Profile Color"); });
    screenshot("colors_profile_chosen");
    server.forget_requests();
    click("APPLY STYLE");
    const Json sent = request_of("account.updateColor");
    EXPECT_TRUE(sent.value("for_profile", false));
    EXPECT_EQ(sent["color"]["color"], 2);
    await([&] { return !has_window("Color preview"); });
    await([&] { return me().contains("profile_color"); });
    EXPECT_EQ(me()["profile_color"]["color"], 2);

    // The same colour again: the window closes and nothing is sent.
    click("Your Name Color");
    await([&] { return has_window("Color preview") && shows("Reset Profile Color"); });
    server.forget_requests();
    click("APPLY STYLE");
    await([&] { return !has_window("Color preview"); });
    settle();
    EXPECT_TRUE(server.requests("account.updateColor").empty());
    EXPECT_TRUE(server.requests("account.updateEmojiStatus").empty());
}

} // namespace
