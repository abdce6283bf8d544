// The program's windows as a newcomer meets them: what they show, how they close and where they come back.

#include "core/version.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/scroll/scroll_bar.h"
#include "integration/shortcuts/shortcuts.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/group.h"
#include "platform/desktop/mui/window.h"
#include "support/program/program_test.h"

#include <map>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Searches depth first, beginning with the given object itself, and returns the first match. Only
// groups are entered, so an object held in any other kind of parent is not found. The result is
// null when there is no match, and it belongs to the tree.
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

class WindowsTest : public ProgramTest {
protected:
    void SetUp() override { log_in(); }

    // Closed windows are passed over, even when their title matches. A missing window throws, as a
    // reference has no way to say that there is none.
    mui::Window& window_titled(std::string_view title) {
        for (mui::Window* window : mui::application().windows()) {
            if (window->is_open() && window->get(MUIA_Window_Title) == title)
                return *window;
        }
        throw std::runtime_error("No open window is titled " + std::string(title));
    }

    /// Opens a window in the dark look and saves NAME_dark.png, closes it by Esc, and does the same in the light look.
    void screenshot_both_looks(const std::string& name, const std::function<void()>& open) {
        // Dark comes first so that the light look is the one left in force. The callback runs once
        // for each look and must open its window afresh, with only the main window open
        // beforehand.
        for (const bool dark : {true, false}) {
            main_window().menu_dark_theme->set(MUIA_Menuitem_Checked, dark);
            settle();
            open();
            screenshot(name + (dark ? "_dark" : "_light"));
            press_key(RAWKEY_ESC);
            EXPECT_THAT(window_titles(), ElementsAre("Corvalen")) << name << " stays open after Esc";
        }
    }

    // Asks the host's window and not the MUI object, so the answer is what the desktop was really
    // told.
    bool is_dialog(std::string_view title) {
        for (const host::HeadlessWindow* window : desktop().windows()) {
            if (window->options().title == title)
                return window->options().is_dialog;
        }
        throw std::runtime_error("No window is titled " + std::string(title));
    }
};

TEST_F(WindowsTest, TheAboutWindowHasAScrollBarThatMovesTheCredits) {
    screenshot_both_looks("about_window", [&] { choose_menu("About..."); });
    // The helper has closed its window again, so a new one is opened for the checks.
    choose_menu("About...");
    mui::Window& about = window_titled("About Corvalen");
    const ScrollBar& bar = *find_in<ScrollBar>(*about.root());
    const Rect thumb = bar.thumb();
    ASSERT_FALSE(thumb.empty());

    // A click below the thumb turns a page.
    EXPECT_FALSE(shows("In Memoriam"));
    // The thumb's place is relative to the window, so the window's origin is added to make a point
    // on the screen. Four pixels below the thumb is still on the bar but no longer on the thumb.
    click(about.box().origin() + Point{thumb.center().x, thumb.bottom() + 4});
    EXPECT_TRUE(shows("In Memoriam"));
    EXPECT_FALSE(shows("Supports MTProto"));
    // Once the user has moved the rows, they stay where the user put them.
    const Rect moved = bar.thumb();
    // Ten seconds give the credits time to move by themselves, which would show as a changed
    // thumb.
    advance(10s);
    EXPECT_EQ(bar.thumb(), moved);
    EXPECT_GT(bar.thumb().y, thumb.y);
    EXPECT_TRUE(is_dialog("About Corvalen"));

    press_key(RAWKEY_ESC);
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
}

TEST_F(WindowsTest, ThePlatformsAboutNamesTheVersionOnceAndCloses) {
    screenshot_both_looks("platform_about", [&] { choose_menu("About MUI..."); });
    choose_menu("About MUI...");
    const std::string text = screen_text();
    // $VER is the tag that opens an Amiga version string. It is meant for programs that read the
    // file, not for the user.
    EXPECT_THAT(text, Not(HasSubstr("$VER")));
    EXPECT_EQ(times_shown("\xA9"), 1) << text;
    EXPECT_EQ(times_shown("The Corvalen team"), 1) << text;
    EXPECT_THAT(text, HasSubstr(std::string(corvalen_name) + ' ' + std::string(corvalen_version)));
    click("OK");
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
}

TEST_F(WindowsTest, HelpShowsTheGuideInTheProgramsOwnWindow) {
    choose_menu("Help");
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen", "Help"));
    EXPECT_TRUE(shows("Logging in"));
    EXPECT_TRUE(shows("Scan the QR code"));
    EXPECT_TRUE(is_dialog("Help"));
    // Three ways out are tried in this test: the button here, Esc in the screenshots, and the
    // frame's close gadget at the end.
    click("OK");
    screenshot_both_looks("help_window", [&] { choose_menu("Help"); });

    choose_menu("Help");
    click_close_gadget();
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
}

TEST_F(WindowsTest, OnlyTheMainWindowOffersToBeMinimised) {
    choose_menu("About...");
    // The About window has just opened in front, so the main window is made active again before
    // its menu is used.
    main_window().win_main->set(MUIA_Window_Activate, true);
    choose_menu("Show Log");
    EXPECT_THAT(window_titles(), Contains("Corvalen Log"));
    EXPECT_FALSE(is_dialog("Corvalen"));
    EXPECT_TRUE(is_dialog("Corvalen Log"));
    EXPECT_TRUE(is_dialog("About Corvalen"));
}

/// What the main window's menus show beside an item.
std::string shortcut_shown(const host::HeadlessWindow& window, std::string_view label) {
    for (const host::MenuEntry& menu : window.menus()) {
        for (const host::MenuEntry& item : menu.items) {
            if (item.label == label)
                return item.shortcut;
        }
    }
    // A missing item gives a text that names it, so it cannot pass for an item that has no
    // shortcut.
    return "no item " + std::string(label);
}

TEST_F(WindowsTest, MenusAnswerCtrlWhereItMeansNothingElse) {
    // Only the main window is open after the login, so the first one is it. Its menus are read
    // anew at each check, which is how changed shortcuts are seen.
    const host::HeadlessWindow& main = *desktop().windows().front();
    const std::pair<std::string_view, std::string_view> shown[] = {
        {"About...", "Ctrl+?"},
        {"Help", "Ctrl+H"},
        {"Quit", "Ctrl+Q"},
        {"Search in Chat", "Ctrl+F"},
        // Ctrl+I makes italics, and Ctrl+L locks.
        {"Iconify", "Super+I"},
        {"Show Log", "Super+L"},
    };
    for (const auto& [label, shortcut] : shown)
        EXPECT_EQ(shortcut_shown(main, label), shortcut) << label;

    press_shortcut('h', IEQUALIFIER_CONTROL);
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen", "Help"));
    press_key(RAWKEY_ESC);

    // Once the user gives Ctrl+H to something else, Help keeps only Super.
    const Hotkey ctrl_h{Hotkey::ctrl, 'h'};
    // The arguments after the action are the key to replace and the new key. An empty old key adds
    // a binding, and the call further down with the two swapped takes it away again.
    hotkey_set_binding(HotkeyAction::contacts, {}, ctrl_h);
    settle();
    EXPECT_EQ(shortcut_shown(main, "Help"), "Super+H");
    press_shortcut('h', IEQUALIFIER_CONTROL); // the key now opens the contacts
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen", "Contacts"));
    press_key(RAWKEY_ESC);
    hotkey_set_binding(HotkeyAction::contacts, ctrl_h, {});
    settle();
    EXPECT_EQ(shortcut_shown(main, "Help"), "Ctrl+H");

    click("Sam Okafor");
    await_text("Do you still have my head torch?");
    // The shortcuts from here on are tried with the focus in the editor, which has its own use for
    // some of the keys. Ctrl+F moves the focus to the search field, so the editor is clicked again
    // before Ctrl+I.
    click(main_window().message_field);
    press_shortcut('f', IEQUALIFIER_CONTROL);
    EXPECT_TRUE(main_window().msg_search_field->is_active());
    click(main_window().message_field);
    press_shortcut('i', IEQUALIFIER_CONTROL);
    EXPECT_FALSE(mui::application().get(MUIA_Application_Iconified));
    // With Shift a letter is another key: here the editor's spoiler.
    press_shortcut('p', IEQUALIFIER_CONTROL | IEQUALIFIER_LSHIFT);
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));

    // Comes last, because it ends the program.
    press_shortcut('q', IEQUALIFIER_CONTROL);
    EXPECT_FALSE(is_running());
}

TEST_F(WindowsTest, TheInfoPanelGivesWayToTheChatFirst) {
    // With no chat open the panel and the header have nothing to show, and stand aside while keeping the choice.
    const auto shows_info = [&] { return main_window().info_panel->is_shown(); };
    const auto shows_header = [&] { return main_window().chat_header->is_shown(); };
    EXPECT_FALSE(shows_info());
    EXPECT_FALSE(shows_header());
    // The mark stands for the user's choice and not for what is visible, so it stays set while the
    // panel is hidden.
    EXPECT_TRUE(main_window().menu_show_info->get(MUIA_Menuitem_Checked));
    click("Sam Okafor");
    await_text("Do you still have my head torch?");
    ASSERT_TRUE(shows_info());
    EXPECT_TRUE(shows_header());
    press_key(RAWKEY_ESC);
    await_text("Select a chat to start messaging");
    EXPECT_FALSE(shows_info());
    EXPECT_FALSE(shows_header());
    click("Sam Okafor");
    await_text("Do you still have my head torch?");
    ASSERT_TRUE(shows_info());

    // Narrowing, the chat keeps its width while the panel shrinks; then the chat narrows down to its smallest width,
    // and then the panel steps aside.
    const int comfortable_chat = scaled(300);
    // The smallest widths come from the layout itself, so the test follows them when fonts or
    // contents change.
    const int least_info = main_window().info_panel->min_max().width.min;
    const int least_chat = main_window().chat_view->min_max().width.min;
    int info_width = box_of(main_window().info_panel).width;
    bool was_crowded = false;
    // Goes from 1000 down to 400 in steps of 25, close enough together to meet each stage of the
    // narrowing.
    for (int width = 1000; width >= 400; width -= 25) {
        resize_window(scaled(Size{width, 700}));
        // Widths at which the panel is hidden are passed over here; that it does go in the end is
        // checked after the loop.
        if (shows_info()) {
            // The panel at its smallest width marks the second stage. Before it the chat must keep
            // its 300 scaled units; from then on it may shrink to its own minimum.
            const bool is_crowded = box_of(main_window().info_panel).width == least_info;
            EXPECT_GE(box_of(main_window().chat_view).width, is_crowded ? least_chat : comfortable_chat) << width;
            // The panel may keep its width or shrink from one step to the next, but never grow
            // while the window narrows.
            EXPECT_LE(box_of(main_window().info_panel).width, info_width) << width;
            info_width = box_of(main_window().info_panel).width;
            // Remembers that some step had the panel at its smallest and the chat below 300.
            // Without this the loop would also pass if the panel vanished too early.
            was_crowded |= is_crowded && box_of(main_window().chat_view).width < comfortable_chat;
        }
    }
    EXPECT_TRUE(was_crowded) << "the chat gave up its comfortable width before the panel stepped aside";
    EXPECT_FALSE(shows_info());
    screenshot("narrow_window_light");
    main_window().menu_dark_theme->set(MUIA_Menuitem_Checked, true);
    screenshot("narrow_window_dark");
    main_window().menu_dark_theme->set(MUIA_Menuitem_Checked, false);
    // A width of 1 is less than the contents can take, so this asks for the narrowest window that
    // the layout allows.
    resize_window(scaled(Size{1, 700}));
    EXPECT_FALSE(shows_info());
    EXPECT_GE(box_of(main_window().chat_view).width, box_of(main_window().chat_list).width);
    screenshot("smallest_window");

    // The panel has to return through the width alone, as nothing here touches the menu item.
    resize_window(scaled(Size{1100, 700}));
    EXPECT_TRUE(shows_info());
    EXPECT_TRUE(main_window().menu_show_info->get(MUIA_Menuitem_Checked));
}

TEST_F(WindowsTest, WindowsCloseByEscAndByTheFrameAndComeBackWhereTheyWere) {
    // "Edit contact" can be clicked only while a chat is open, so one is opened before the list of
    // windows is gone through.
    click("Sam Okafor");
    await_text("Do you still have my head torch?");
    struct Opening {
        std::string_view title;
        std::function<void()> open;
    };
    const Opening windows[] = {
        {"About Corvalen", [&] { choose_menu("About..."); }},
        {"Help", [&] { choose_menu("Help"); }},
        {"Corvalen Log", [&] { choose_menu("Show Log"); }},
        {"Edit contact", [&] { click("Edit contact"); }},
    };
    // The main window is activated first so that menus and clicks reach it. Each opening must add
    // exactly one window, and that one is then the active window which is returned.
    const auto open = [&](const Opening& window) {
        main_window().win_main->set(MUIA_Window_Activate, true);
        window.open();
        EXPECT_THAT(window_titles(), ElementsAre("Corvalen", window.title));
        return desktop().active_window();
    };

    std::map<std::string_view, Rect> left_at;
    for (const Opening& window : windows) {
        host::HeadlessWindow* opened = open(window);
        // Only the place changes: a window at 100, 80 goes to 137, 103 with its size kept. The
        // uneven distances make it unlikely that a default place matches by chance.
        const Rect moved = Rect::at({opened->box().x + 37, opened->box().y + 23}, opened->box().size());
        opened->user_moves(moved);
        settle();
        left_at[window.title] = moved;
        press_key(RAWKEY_ESC);
        EXPECT_THAT(window_titles(), ElementsAre("Corvalen")) << window.title << " stays open after Esc";

        // The window was closed by Esc, so this opening proves that Esc kept the place. It also
        // supplies the window for the second way of closing.
        EXPECT_EQ(open(window)->box(), moved) << window.title;
        click_close_gadget();
        EXPECT_THAT(window_titles(), ElementsAre("Corvalen")) << window.title << " stays open after the frame's close";
    }

    // The places were kept as plain rectangles, since the host's windows do not outlive the
    // restart. The comparison shows that a place lasts beyond the running program.
    restart();
    EXPECT_EQ(open(windows[0])->box(), left_at[windows[0].title]);
}

} // namespace
