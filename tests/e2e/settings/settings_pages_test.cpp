// The Settings window's other pages: Chat Settings, its keyboard shortcuts, and the devices' names.

#include "core/palette.h"
#include "core/peer_colors.h"
#include "e2e/people/people_test.h"
#include "gui/app/preferences.h"
#include "gui/windows/colors/color_preview.h"

namespace {

// Walks through the pages behind the Settings window, checking what is on screen together with the
// stored preferences or the request sent. The helpers build on each other: open_shortcuts goes
// through open_settings and Chat Settings, and waits at each page before clicking on. A shortcut
// is followed from recording through a restart to its reset, and the name colour from the picker
// to the server and back to the row.
class SettingsPagesTest : public PeopleTest {
protected:
    void open_settings() {
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
    }

    void open_shortcuts() {
        open_settings();
        click("Chat Settings");
        await([&] { return has_window("Chat Settings") && shows("Keyboard shortcuts"); });
        click("Keyboard shortcuts");
        await([&] { return has_window("Keyboard shortcuts") && shows("Minimize the window"); });
    }
};

TEST_F(SettingsPagesTest, AShortcutIsRecordedSavedAndResetToDefault) {
    open_settings();
    click("Chat Settings");
    await([&] { return shows("Your Name Color") && shows("Archive settings"); });
    screenshots("chat_settings_page", [&] {
        open_settings();
        click("Chat Settings");
    });
    click("Keyboard shortcuts");
    await([&] { return shows("Minimize the window"); });
    screenshots("shortcuts_page", [&] { open_shortcuts(); });
    EXPECT_FALSE(shows("Reset to default"));

    click("Minimize the window");
    await([&] { return shows("Recording..."); });
    // Four keys on from F1 is F5, the name awaited next.
    press_key(RAWKEY_F1 + 4);
    await([&] { return shows("F5") && !shows("Recording..."); });
    // An empty preference means that no binding differs from the defaults, as the check after the
    // reset shows.
    EXPECT_NE(gui_prefs_get("shortcuts"), "");

    // Esc while recording keeps the binding.
    click("F5");
    await([&] { return shows("Recording..."); });
    press_key(RAWKEY_ESC);
    await([&] { return shows("F5") && !shows("Recording..."); });

    // It lasts beyond a restart, until it is reset.
    restart();
    open_shortcuts();
    EXPECT_TRUE(shows("F5"));
    // The point is taken once, before scrolling, because the row it comes from may leave the view
    // while the wheel must stay over the list.
    const Point in_list = locate("Minimize the window").box.center();
    for (int turn = 0; turn < 30 && !shows("Reset to default"); ++turn)
        wheel(in_list, 10);
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Reset to default");
    await([&] { return !shows("Reset to default"); });
    EXPECT_EQ(gui_prefs_get("shortcuts"), "");
}

TEST_F(SettingsPagesTest, BackLeadsFromTheShortcutsToChatSettingsAndThenToTheMainPage) {
    open_shortcuts();
    click("Back");
    await([&] { return has_window("Chat Settings"); });
    click("Back");
    await([&] { return has_window("Settings") && shows("My Account"); });
}

class ChatSettingsColourTest : public SettingsPagesTest {
protected:
    void SetUp() override {
        // Premium is set before the login, so the account has it from the start of the session.
        server.world()->users.at(localdc::first_account.id).profile["premium"] = true;
        log_in();
    }
};

TEST_F(ChatSettingsColourTest, TheNameColourRowFollowsANewColourWhileThePageIsShown) {
    open_settings();
    click("Chat Settings");
    await([&] { return shows("Your Name Color"); });
    const Rect row = locate("Your Name Color").box;
    // The strip starts where the label ends and reaches a little above and below it: at a font of
    // 13, a label at y 100 and 13 high gives 92 to 121.
    const Rect right_of_row{row.right(), row.y - font_scaled(8), font_scaled(400), row.height + font_scaled(16)};
    const PeerColorSpec spec = peercolor_stripes(3);
    const Rgb ink = spec.slot ? draw_color(*spec.slot) : spec.main;
    // None of this ink may be there beforehand, or finding it later would prove nothing.
    ASSERT_EQ(count_pixels(right_of_row, ink), 0);

    click("Your Name Color");
    await([&] { return has_window("Color preview") && shows("APPLY STYLE"); });
    click(locate_in(colorwin_part(PartKind::page_tabs), "Name").box.center());
    await_text("Add icons to replies");
    // The Name page's grid has seven swatches to a row, 49 apart at a font of 13, and grows with the font.
    const Rect grid = box_of(colorwin_part(PartKind::name));
    // Across, 17 + 3 * 49 + 18 = 182 passes three swatches and lands in the fourth of the first
    // row, which is colour 3 counted from 0.
    click(Point{grid.x + font_scaled(17 + 3 * 49 + 18), grid.y + font_scaled(13 + 18)});
    server.forget_requests();
    click("APPLY STYLE");
    EXPECT_EQ(request_of("account.updateColor")["color"]["color"], 3);
    await([&] { return !has_window("Color preview"); });
    // The page is not reopened here, so the ink can come only from the row being redrawn in place.
    await([&] { return count_pixels(right_of_row, ink) > 0; });
    screenshots("chat_settings_name_color", [&] {
        open_settings();
        click("Chat Settings");
        await([&] { return shows("Your Name Color"); });
    });
}

} // namespace
