#include "base/bytes.h"
#include "gui/app/preferences.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <gtest/gtest.h>

namespace {

void put(std::string_view path, std::string_view text) {
    ASSERT_TRUE(CreateDir(PathPart(path)) && write_file(path, bytes_of(text))) << path;
}

/// The one-file-per-key settings of early versions, beside the settings folder and in it, are taken over as before:
/// the archived ones into both sets, the current ones into those in use, and each file goes once it is saved. What is
/// no old key stays where it is.
TEST(OldSettings, AreTakenOverFromEitherPlaceAndTheirFilesGo) {
    put("ENVARC:Corvalen.theme", "1\nrest");
    put("ENVARC:Corvalen/sound", "bell\r\n");
    put("ENVARC:Corvalen/notify", "1");
    put("ENV:Corvalen.notify", "0");
    put("ENV:Corvalen/lastchat", "5");
    put("ENVARC:Corvalen.THEME", "0");
    put("ENVARC:Corvalen/unknown", "x");

    gui_prefs_load();
    EXPECT_EQ(gui_prefs_get("theme"), "1");
    EXPECT_EQ(gui_prefs_get("sound"), "bell");
    EXPECT_EQ(gui_prefs_get("notify"), "0") << "the current file wins for the settings in use";
    EXPECT_EQ(gui_prefs_get("lastchat"), "") << "a key that is no longer used";
    gui_prefs_free();

    for (const char* gone : {"ENVARC:Corvalen.theme", "ENVARC:Corvalen/sound", "ENVARC:Corvalen/notify",
                             "ENV:Corvalen.notify", "ENV:Corvalen/lastchat"})
        EXPECT_FALSE(file_exists(gone)) << gone;
    EXPECT_TRUE(file_exists("ENVARC:Corvalen.THEME") && file_exists("ENVARC:Corvalen/unknown"));

    const std::string kept{text_of(read_file("ENVARC:Corvalen/Corvalen.prefs", 4096).value_or(Bytes{}))};
    EXPECT_NE(kept.find("theme=1\n"), kept.npos) << kept;
    EXPECT_NE(kept.find("sound=bell\n"), kept.npos) << kept;
    EXPECT_NE(kept.find("notify=1\n"), kept.npos) << kept;

    // The next start finds nothing more to take over and keeps what was.
    gui_prefs_load();
    EXPECT_EQ(gui_prefs_get("theme"), "1");
    EXPECT_EQ(gui_prefs_get("notify"), "0");
    gui_prefs_free();
}

} // namespace
