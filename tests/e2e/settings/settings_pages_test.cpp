// The Settings window's other pages: Chat Settings, its keyboard shortcuts, and the devices' names.

#include "e2e/people/people_test.h"
#include "gui/app/preferences.h"

namespace {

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
    press_key(RAWKEY_F1 + 4);
    await([&] { return shows("F5") && !shows("Recording..."); });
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

} // namespace
