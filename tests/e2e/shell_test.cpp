// The menus, the side menu, the lock and logging out.

#include "core/version.h"
#include "gui/app/preferences.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/about/about_panel.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/scroll/scroll_bar.h"
#include "localdc/seed/seed.h"
#include "localdc/world/world.h"
#include "platform/host/keys.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "support/program/program_test.h"

#include <filesystem>
#include <set>

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

namespace {

// Searches depth first and tries the root itself before its children, so the first match in child
// order wins. It goes down only through mui::Group, so an area kept inside any other kind of
// widget is not reached. The result is null when nothing matches, and points into the tree, so it
// is good only while that tree stands.
template <typename Wanted>
Wanted* find_in(mui::Area& tree) {
    if (auto* found = dynamic_cast<Wanted*>(&tree))
        return found;
    if (const auto* group = dynamic_cast<mui::Group*>(&tree)) {
        for (const auto& child : group->children()) {
            if (Wanted* found = find_in<Wanted>(*child))
                return found;
        }
    }
    return nullptr;
}

class ShellTest : public ProgramTest {
protected:
    // Closed windows are passed over even when their title matches. A missing window throws, so a
    // caller can use the reference without a check.
    mui::Window& window_titled(std::string_view title) {
        for (mui::Window* window : mui::application().windows()) {
            if (window->is_open() && window->get(MUIA_Window_Title) == title)
                return *window;
        }
        throw std::runtime_error("No open window is titled " + std::string(title));
    }

    // The step is handed over before the click because the click opens the menu, and the menu runs
    // a loop of its own. Placed after the click, the step would come too late to act in the menu.
    void in_side_menu(std::function<void()> step) {
        meanwhile(std::move(step));
        click(point_in(main_window().folder_bar_side, 30, 20));
    }

    bool chat_list_is_dark() {
        const Rect list = box_of(main_window().chat_list);
        // Samples one pixel just inside the lower left corner of the list. The mask keeps the
        // lowest byte, the blue part: 0xFFFFFF gives 0xFF and counts as light, 0x202020 gives 0x20
        // and counts as dark.
        return (pixel(Point{list.x + 2, list.bottom() - 2}) & 0xFF) < 0x80;
    }
};

TEST_F(ShellTest, TheThemeChangesByEitherMenuAndOutlastsARestart) {
    log_in();
    click("Maya Lindqvist");
    await_worker();
    EXPECT_FALSE(chat_list_is_dark());
    screenshot("light_theme");

    choose_menu("Dark Theme");
    EXPECT_TRUE(chat_list_is_dark());
    screenshot("dark_theme");
    restart();
    // The look is read from the screen again after the restart, so this holds only if the choice
    // was stored.
    EXPECT_TRUE(chat_list_is_dark());

    in_side_menu([&] {
        EXPECT_TRUE(shows("Robin Hale"));
        screenshot("side_menu");
        click("Night Mode");
    });
    EXPECT_FALSE(chat_list_is_dark());
    // The theme was changed in the side menu this time, and the tick in the other menu has to
    // follow it.
    EXPECT_FALSE(main_window().menu_dark_theme->get(MUIA_Menuitem_Checked));
}

TEST_F(ShellTest, TheSideMenuShowsTheOwnPhotoOnceItHasCome) {
    log_in();
    // The header's picture, 48 pixels from (24, 20) of the menu at an unscaled desktop, which lies over the main
    // window. Initials are a circle of one colour with white letters; the photo has many colours.
    const Point corner = main_window().win_main->box().origin() + Point{scaled(24), scaled(20)};
    // Takes a grid over the middle of the picture: offsets 12 to 36 in steps of 4 make 7 by 7
    // samples on an unscaled desktop. The blended edges of the letters add a few colours to the
    // initials' two, hence a limit of 6 and not of 2.
    const auto shows_photo = [&] {
        std::set<Rgb> colours;
        for (int y = scaled(12); y <= scaled(36); y += scaled(4))
            for (int x = scaled(12); x <= scaled(36); x += scaled(4))
                colours.insert(pixel(corner + Point{x, y}));
        return colours.size() > 6;
    };
    // The menu's own loop runs until Escape, which is pressed once the photo is drawn there.
    bool photo = false;
    // The assignment inside the condition is intended: it keeps the last answer, so the check
    // after the click can tell whether the photo was seen.
    meanwhile_when([&] { return photo = shows_photo(); },
                   [&] {
                       screenshot("side_menu_photo");
                       press_key(RAWKEY_ESC);
                   });
    click(point_in(main_window().folder_bar_side, 30, 20));
    EXPECT_TRUE(photo) << "the initials stayed";
}

TEST_F(ShellTest, TheLogWindowIsRememberedOpenOrClosed) {
    log_in();
    choose_menu("Show Log");
    restart();
    EXPECT_THAT(window_titles(), Contains("Corvalen Log"));

    // The restart brought the window back open, so the first choice closes it and the second opens
    // it again. The close gadget then has a window to close, and the menu's tick must go with it.
    choose_menu("Show Log");
    choose_menu("Show Log");
    click_close_gadget();
    EXPECT_FALSE(main_window().menu_show_log->get(MUIA_Menuitem_Checked));
    restart();
    EXPECT_THAT(window_titles(), Not(Contains("Corvalen Log")));
}

TEST_F(ShellTest, TheLogWindowShowsTheLinesOfTheWorkerAndOfTheProgram) {
    log_in();
    choose_menu("Show Log");
    // The worker answers the program's first ping with a line of its own.
    wait_until([&] { return shows("pong - Worker bereit"); }, "the worker's line in the log");
    gui_log("Eine Zeile des Programms");
    wait_until([&] { return shows("Eine Zeile des Programms"); }, "the program's line in the log");
}

TEST_F(ShellTest, AnOldSettingsFileGoesOnlyOnceItsValueIsSaved) {
    constexpr std::string_view old_file = "ENVARC:Corvalen.cache";
    constexpr std::string_view folder = "ENVARC:Corvalen";
    ASSERT_TRUE(write_file(old_file, bytes_of("32\n")));
    // A plain file under the folder's name keeps the folder from being made, so the value cannot
    // be saved in it. This start must still read 32 from the old file and leave that file where it
    // is.
    ASSERT_TRUE(write_file(folder, bytes_of("a file in the folder's place")));
    start();
    EXPECT_EQ(gui_prefs_get("cache"), "32");
    EXPECT_TRUE(file_exists(old_file));
    stop();

    // With the obstacle gone, the next start can save the value and only then drop the old file.
    // The start after that has no old file to read, so its 32 can come only from the new place.
    ASSERT_TRUE(DeleteFile(folder));
    start();
    EXPECT_FALSE(file_exists(old_file));
    stop();
    start();
    EXPECT_EQ(gui_prefs_get("cache"), "32");
}

TEST_F(ShellTest, TheAboutWindowScrollsAfterAPause) {
    log_in();
    in_side_menu([&] { click("About"); });
    const int first_place = locate("Supports MTProto").box.y;
    screenshot("about_window");
    // The bar begins beside the first row, below the logo, at every scale.
    const ScrollBar* bar = find_in<ScrollBar>(*window_titled("About Corvalen").root());
    // Ends the test here when the panel has no bar, before its box is asked for.
    ASSERT_NE(bar, nullptr);
    const std::string title = std::string(corvalen_name) + ' ' + std::string(corvalen_version);
    EXPECT_NEAR(box_of(bar).y, locate(title).box.y, scaled(6));

    advance(3s);
    // A smaller y means that the rows have moved up.
    wait_until([&] { return locate("Supports MTProto").box.y < first_place; }, "the rows to move");
    click("OK");
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
}

/// The links of the About window are Tab's stops, in the order in which they are read, with the ring that the keys
/// are on; Return or Space opens one. A click opens a link when the button comes up over it, and a press dragged off
/// the link opens nothing.
TEST_F(ShellTest, TheAboutLinksOpenByTheKeysAndOnTheRelease) {
    log_in();
    record_openings();
    // Asks the active window alone. One AboutPanel holds both links, so this stays true when Tab
    // goes from the first to the second; which of them has the ring shows only in the address that
    // opens.
    const auto links_have_keys = [] {
        for (mui::Window* window : mui::application().windows()) {
            if (window->is_open() && window->get(MUIA_Window_Activate))
                return dynamic_cast<const AboutPanel*>(window->active_object()) != nullptr;
        }
        return false;
    };
    const std::string service = "[https://telegram.org]\n";
    const std::string protocol = "[https://core.telegram.org/mtproto]\n";
    // Each pass ends by choosing Dark Theme, which switches the look: the first pass runs light,
    // the second dark, and the test ends light again.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "in the dark look" : "in the light look");
        choose_menu("About...");
        ASSERT_THAT(window_titles(), ElementsAre("Corvalen", "About Corvalen"));
        // Presses Tab only until the links have the keys, so the test does not depend on how many
        // stops come before them, up to four.
        for (int tabs = 0; tabs < 4 && !links_have_keys(); ++tabs)
            press_key(RAWKEY_TAB);
        ASSERT_TRUE(links_have_keys()) << "Tab reaches the links";
        screenshot(dark ? "about_link_ring_dark" : "about_link_ring_light");
        const int place = locate("https://telegram.org").box.y;
        // Longer than the 3 seconds after which the rows move in the test above, so standing still
        // is due to the ring.
        advance(5s);
        EXPECT_EQ(locate("https://telegram.org").box.y, place) << "the rows stand still while a link has the ring";
        press_key(RAWKEY_RETURN);
        wait_until([&] { return openings() == service; }, "the first address");
        press_key(RAWKEY_TAB);
        ASSERT_TRUE(links_have_keys()) << "the second link is the next stop";
        press_key(RAWKEY_SPACE);
        wait_until([&] { return openings() == service + protocol; }, "the second address");
        press_key(RAWKEY_TAB);
        EXPECT_FALSE(links_have_keys()) << "Tab goes on to the OK button from the last link";
        press_key(RAWKEY_TAB, IEQUALIFIER_LSHIFT);
        EXPECT_TRUE(links_have_keys()) << "Shift+Tab comes back to the last link";
        // The record grows with each opening, so it is removed before the next part counts afresh.
        // The removal also fails if nothing had been recorded.
        ASSERT_TRUE(std::filesystem::remove(host_path("RAM:opened")));

        // Held down on the first link, then let go beside it: nothing. Then a click on the second opens that alone.
        const Rect first = locate("https://telegram.org").box;
        mouse_down(first.center());
        mouse_up(Point{first.x - 30, first.center().y});
        click("https://core.telegram.org/mtproto");
        wait_until([&] { return !openings().empty(); }, "the opener");
        // Had the dragged press opened its link, the record would begin with the service's
        // address.
        EXPECT_EQ(openings(), protocol);
        ASSERT_TRUE(std::filesystem::remove(host_path("RAM:opened")));

        click("OK");
        EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
        choose_menu("Dark Theme");
    }
}

TEST_F(ShellTest, LoggingOutAsksAndThenStartsAgainAtTheLoginPage) {
    log_in();
    // The side menu leaves it to the Settings window.
    const auto log_out_and_answer = [&](std::function<void()> answer) {
        in_side_menu([&] { click("Settings"); });
        meanwhile(std::move(answer));
        click("Log Out");
    };
    log_out_and_answer([&] { click("Cancel"); });
    await_worker();
    EXPECT_THAT(server.requests("auth.logOut"), testing::IsEmpty());

    log_out_and_answer([&] { press_key(RAWKEY_RETURN); });
    // The first start was the one in log_in(), so a count of 2 means that the program has started
    // once more.
    wait_until([&] { return times_started() == 2 && gui_login_page_shown(); }, "the login page");
    EXPECT_EQ(server.requests("auth.logOut").size(), 1);
    EXPECT_FALSE(shows("Maya Lindqvist"));
}

/// With the program's own lock page.
class LockTest : public ShellTest {
protected:
    /// A passcode to be checked is typed into the lock page, as the user would.
    void send_passcode(PinOp operation, std::string_view passcode) {
        // Only the operations that check a passcode go through the page; others, such as set, are
        // sent straight to the worker.
        if (operation == PinOp::verify || operation == PinOp::unlock) {
            // Selects and deletes what the field holds, so that a passcode left from an earlier
            // try does not stand before the new one: "4321" followed by "1234" would be refused.
            press_shortcut('a', IEQUALIFIER_CONTROL);
            press_key(RAWKEY_DEL);
            type(passcode);
            press_key(RAWKEY_RETURN);
        } else {
            gui_send_cmd1(WCMD_LOCAL_PASSCODE, operation, passcode);
        }
        await_worker();
    }
};

TEST_F(LockTest, HidesTheChatsAndClosesOtherWindowsUntilThePasscodeIsRight) {
    log_in();
    EXPECT_FALSE(main_window().lock_button->is_shown());
    send_passcode(PinOp::set, "1234");
    // Opened so that locking has another window to close.
    choose_menu("About...");
    click(main_window().lock_button);
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
    EXPECT_FALSE(main_window().menu_strip->get(MUIA_Menustrip_Enabled));

    send_passcode(PinOp::verify, "4321");
    EXPECT_FALSE(shows("Maya Lindqvist"));
    send_passcode(PinOp::verify, "1234");
    EXPECT_TRUE(shows("Maya Lindqvist"));
}

TEST_F(LockTest, AnAutoLockPeriodOfNoneOrLessLocksAfterTheUsualHour) {
    log_in();
    send_passcode(PinOp::set, "1234");
    for (const char* period : {"0", "-30"}) {
        SCOPED_TRACE(period);
        gui_prefs_set("autolock", period, PrefsScope::use);
        // 3,590 seconds are just short of an hour, and the 20 that follow make 3,610, so the lock
        // must fall between the two checks. A period of 0 or -30 taken as it stands would have
        // locked before the first.
        advance(std::chrono::seconds(3'590));
        EXPECT_FALSE(gui_is_locked());
        advance(std::chrono::seconds(20));
        ASSERT_TRUE(gui_is_locked());
        send_passcode(PinOp::verify, "1234");
        ASSERT_FALSE(gui_is_locked());
    }
}

TEST_F(LockTest, NothingIsReadBehindIt) {
    log_in();
    send_passcode(PinOp::set, "1234");
    click("Sam Okafor");
    // Shows that an open chat is read when there is no lock, so the silence checked at the end is
    // the lock's doing.
    wait_until([&] { return !server.requests("messages.readHistory").empty(); }, "the chat to be read");
    click(main_window().lock_button);
    await_worker();

    // Drops the reading just seen, which would otherwise be counted below.
    server.forget_requests();
    server.world()->send_text(localdc::second_account.id, localdc::first_account.id, "Are you there?");
    // The message has to reach the program first; without this wait, the empty list of requests
    // would prove nothing.
    wait_until([] { return gui_current_row()->unread_count == 1; }, "an unread message");
    await_worker();
    EXPECT_THAT(server.requests("messages.readHistory"), testing::IsEmpty());
}

TEST_F(LockTest, LoggingOutBeforeThePasscodeDeletesTheLoginLocally) {
    log_in();
    send_passcode(PinOp::set, "1234");
    restart();
    EXPECT_TRUE(gui_is_locked());

    meanwhile([&] { press_key(RAWKEY_RETURN); });
    app_return_id(RID_LOG_OUT);
    wait_until([] { return !gui_is_locked() && main_window_page() == RootPage::login; }, "the login page");
    // Unlike a logout from the Settings window, which sends one request, this one reaches the
    // login page without telling the service.
    EXPECT_THAT(server.requests("auth.logOut"), testing::IsEmpty());
}

} // namespace
