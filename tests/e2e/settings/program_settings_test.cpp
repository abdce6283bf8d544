// "Corvalen settings": each row, and "Use" against "Save".

#include "e2e/people/people_test.h"
#include "gui/app/preferences.h"
#include "gui/features/settings/settings.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

namespace {

class ProgramSettingsTest : public PeopleTest {
protected:
    void open_settings() {
        choose_menu("Corvalen Settings...");
        await([&] { return has_window("Corvalen settings"); });
    }

    /// Clicks the row, and the entry of the menu that it opens.
    void choose(std::string_view row, std::string entry) {
        meanwhile([this, entry] { click(entry); });
        click(row);
    }

    /// A restart after the computer's: the settings in use are gone, and those kept remain.
    void reboot() {
        stop();
        ASSERT_TRUE(DeleteFile("ENV:Corvalen/Corvalen.prefs"));
        start();
        await_main_window();
    }

    bool chat_list_is_dark() {
        const Rect list = box_of(main_window().chat_list);
        return (pixel(Point{list.x + 2, list.bottom() - 2}) & 0xFF) < 0x80;
    }
};

TEST_F(ProgramSettingsTest, UseLastsForTheRunAndSaveBeyondIt) {
    log_in();
    open_settings();
    EXPECT_TRUE(shows("Appearance") && shows("Light") && shows("8 MB") && shows("AHI") && shows("Downloads"));
    screenshots("program_settings", [&] { open_settings(); });

    click("Show link previews");
    choose("Maximum cache size", "No limit");
    choose("Output", "audio.device");
    choose("Photo size when sending", "HD (2560 px)");
    EXPECT_TRUE(shows("No limit") && shows("HD (2560 px)"));
    click("Use");
    EXPECT_FALSE(has_window("Corvalen settings"));
    EXPECT_EQ(gui_prefs_get("linkpreview"), "0");
    EXPECT_EQ(gui_prefs_get("cache"), "0");
    EXPECT_EQ(gui_prefs_get("soundout"), "1");
    EXPECT_EQ(gui_prefs_get("photohd"), "1");

    restart();
    EXPECT_EQ(gui_prefs_get("linkpreview"), "0");
    reboot();
    EXPECT_NE(gui_prefs_get("linkpreview"), "0");
    EXPECT_NE(gui_prefs_get("cache"), "0");

    open_settings();
    click("Show profile pictures");
    click("Show notification (Herald/Ringhio)");
    choose("Maximum cache size", "16 MB");
    choose("Chat folders", "At the top");
    choose("Theme", "Dark");
    click("Save");
    EXPECT_TRUE(chat_list_is_dark());
    EXPECT_TRUE(main_window().menu_dark_theme->get(MUIA_Menuitem_Checked));
    reboot();
    EXPECT_TRUE(chat_list_is_dark());
    EXPECT_EQ(gui_prefs_get("cache"), "16");
    EXPECT_EQ(gui_prefs_get("avatars"), "0");
    EXPECT_EQ(gui_prefs_get("notify"), "0");
    EXPECT_EQ(gui_prefs_get("folders"), "0");
    EXPECT_EQ(gui_prefs_get("theme"), "1");
}

/// A full disk is told in words, and the window stays with what was chosen, so that Save can try again.
TEST_F(ProgramSettingsTest, SettingsThatTheDiskCannotTakeAreToldAndTheWindowStays) {
    log_in();
    open_settings();
    click("Show link previews");
    {
        const FullDisk full("ENVARC:");
        bool told = false;
        meanwhile_when([&] { return shows("The settings could not be saved:"); },
                       [&] {
                           told = shows("There is no space left on the disk.");
                           screenshot("settings_not_saved");
                           press_key(RAWKEY_RETURN);
                       });
        click("Save");
        await([&] { return told; });
        EXPECT_TRUE(has_window("Corvalen settings"));
        EXPECT_EQ(gui_prefs_get("linkpreview"), "0") << "in use all the same";
    }
    click("Save");
    EXPECT_FALSE(has_window("Corvalen settings"));
    reboot();
    EXPECT_EQ(gui_prefs_get("linkpreview"), "0");
}

/// A setting that is kept the moment it is chosen, such as where the folders stand, says so too when the disk cannot
/// take it, and holds for the run.
TEST_F(ProgramSettingsTest, ASettingKeptAtOnceThatTheDiskCannotTakeIsTold) {
    log_in();
    {
        const FullDisk full("ENVARC:");
        std::string told;
        meanwhile_when([&] { return shows("A setting could not be saved:"); },
                       [&] {
                           told = screen_text();
                           press_key(RAWKEY_RETURN);
                       });
        choose_menu("Folders on Top");
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr("There is no space left on the disk."));
        EXPECT_EQ(gui_prefs_get("folders"), "0") << "in use all the same";
    }
}

/// A damaged saved copy would give the defaults after the next reboot: the copy in use takes its place. When neither
/// can be read, that is said, once.
TEST_F(ProgramSettingsTest, ADamagedSettingsFileIsMendedOrToldOnce) {
    constexpr std::string_view saved = "ENVARC:Corvalen/Corvalen.prefs";
    const std::string damage("cache=2\n\0\0\0\0\x91\x05", 14);
    stop();
    store_setting("cache", "16");
    ASSERT_TRUE(write_file(saved, bytes_of(damage)));
    start();
    await_main_window();
    EXPECT_EQ(gui_prefs_get("cache"), "16");
    reboot();
    EXPECT_EQ(gui_prefs_get("cache"), "16");

    stop();
    ASSERT_TRUE(write_file(saved, bytes_of(damage)));
    DeleteFile("ENV:Corvalen/Corvalen.prefs");
    bool told = false;
    meanwhile_when([&] { return shows("The settings could not be read."); },
                   [&] {
                       told = shows("The damaged file was kept as");
                       screenshot("settings_unreadable");
                       press_key(RAWKEY_RETURN);
                   });
    start();
    await_main_window();
    await([&] { return told; });
    EXPECT_NE(gui_prefs_get("cache"), "16");
    restart();
    settle();
    EXPECT_FALSE(shows("The settings could not be read."));
}

TEST_F(ProgramSettingsTest, FoldersFilesAndScripts) {
    log_in();
    open_settings();
    // A script requester that is cancelled leaves no folder behind as the script.
    wheel("Maximum cache size", 20);
    choose("Script at start", "Choose file...");
    ASSERT_EQ(desktop().file_dialogs.size(), 1U);
    EXPECT_EQ(desktop().file_dialogs.back().title, "Choose ARexx script");

    desktop().file_answers.push_back({host_path("RAM:hello.rexx")});
    choose("Script for new messages", "Choose file...");
    EXPECT_TRUE(shows("hello.rexx"));
    screenshot("program_settings_scripts");

    wheel("Output", -20);
    desktop().file_answers.push_back({host_path("RAM:Fetched")});
    click("Download folder");
    EXPECT_TRUE(desktop().file_dialogs.back().drawers_only);
    EXPECT_THAT(gui_settings_copy().download_folder, testing::HasSubstr("Fetched"));

    // The own picture can be chosen only with that kind of background.
    click("Picture");
    EXPECT_EQ(desktop().file_dialogs.size(), 3U);
    desktop().file_answers.push_back({host_path("RAM:sky.png")});
    choose("Background", "Own picture");
    EXPECT_EQ(desktop().file_dialogs.back().title, "Choose background picture");
    EXPECT_TRUE(shows("sky.png"));

    // Cancel forgets all of it.
    click("Cancel");
    EXPECT_TRUE(gui_prefs_get("rx_newmsg").empty());
    open_settings();
    EXPECT_FALSE(shows("hello.rexx"));

    desktop().file_answers.push_back({host_path("RAM:hello.rexx")});
    wheel("Maximum cache size", 20);
    choose("Script for new messages", "Choose file...");
    click("Save");
    EXPECT_THAT(std::string(gui_prefs_get("rx_newmsg")), testing::EndsWith("/hello.rexx"));
    EXPECT_TRUE(gui_prefs_get("rx_start").empty());
    // An empty download folder is stored as the default one.
    EXPECT_EQ(gui_prefs_get("downloads"), "Downloads");

    // That is the desktop's download folder, which reads as before anything was stored, and its chooser opens there.
    open_settings();
    EXPECT_TRUE(shows("Downloads"));
    const size_t dialogs = desktop().file_dialogs.size();
    click("Download folder");
    ASSERT_EQ(desktop().file_dialogs.size(), dialogs + 1);
    EXPECT_EQ(desktop().file_dialogs.back().folder, host_path(downloads_folder()));
    EXPECT_EQ(gui_settings_copy().download_folder, "Downloads");
}

} // namespace
