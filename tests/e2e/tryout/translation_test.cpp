// What a new user finds to translate: messages in English, the program's language, are not offered; Jonas writes in
// German.

#include "gui/app/preferences.h"
#include "gui/features/translation/translate_window.h"
#include "gui/widgets/rich_text.h"
#include "tryout_test.h"

namespace {

class TryoutTranslationTest : public TryoutTest {
protected:
    TryoutTranslationTest() : TryoutTest({.screen_size = {1280, 800}}) {}

    Point message_with(std::string_view text) { return locate_in(main_window().chat_view, text).box.center(); }

    // The look at the menu is arranged before the right click, because it has to happen while the
    // menu is open. Esc then closes the menu without a choice. If no menu opens, the answer stays
    // false.
    bool menu_offers_translate(std::string_view message) {
        bool offered = false;
        meanwhile([&] {
            offered = shows("Translate");
            press_key(RAWKEY_ESC);
        });
        right_click(message_with(message));
        return offered;
    }

    // Picks the entry from the open menu, then waits for the window and for the translated text
    // separately, as the text may come after the window. It fits only messages whose translation
    // contains "Good Morning!".
    void translate(std::string_view message) {
        meanwhile([this] { click("Translate"); });
        right_click(message_with(message));
        await([&] { return has_window("Translate"); });
        await_text("Good Morning!");
    }

    // Flips the menu item's mark and then sends the item's return id, as a choice from the menu
    // would. A second call brings back the look that the first one left.
    void switch_theme() {
        mui::Menuitem& item = *main_window().menu_dark_theme;
        item.set(MUIA_Menuitem_Checked, !item.get(MUIA_Menuitem_Checked));
        app_return_id(RID_MENU_DARK_THEME);
        settle();
    }
};

TEST_F(TryoutTranslationTest, JonassGermanMessageIsTranslatedAndAnEnglishOneIsNotOffered) {
    click(locate_in(main_window().chat_list, "Jonas Weber").box.center());
    await([&] { return shows_in(main_window().chat_view, "Guten Morgen!"); });
    EXPECT_FALSE(menu_offers_translate("Guten Morgen!")) << "the entry is off until Settings shows it";

    meanwhile([&] { click("Settings"); });
    click(point_in(main_window().folder_bar_side, 30, 20));
    await([&] { return has_window("Settings"); });
    click("Language");
    await([&] { return has_window("Language") && shows("Show Translate Button"); });
    click("Show Translate Button");
    await([&] { return gui_prefs_get("translatebutton") == "1"; });
    // Esc is repeated until both windows are gone, so that the right clicks that follow meet the
    // chat and not a window in front of it.
    while (has_window("Language") || has_window("Settings"))
        press_key(RAWKEY_ESC);

    EXPECT_TRUE(menu_offers_translate("Guten Morgen!"));
    EXPECT_TRUE(menu_offers_translate("Wir gehen wandern"));
    click(locate_in(main_window().chat_list, "Maya Lindqvist").box.center());
    await([&] { return shows_in(main_window().chat_view, "cinnamon buns"); });
    EXPECT_FALSE(menu_offers_translate("cinnamon buns")) << "English is the program's language";

    // The other chat is still in the view right after the click, so the message is looked for only
    // once this chat's text shows.
    click(locate_in(main_window().chat_list, "Jonas Weber").box.center());
    await([&] { return shows_in(main_window().chat_view, "Guten Morgen!"); });
    translate("Guten Morgen!");
    EXPECT_TRUE(shows_in(trwin_translation_text(), "Good Morning! The Weather is today very beautiful."));
    screenshot("tryout_translate_light");
    switch_theme();
    translate("Guten Morgen!");
    screenshot("tryout_translate_dark");
    switch_theme();
}

} // namespace
