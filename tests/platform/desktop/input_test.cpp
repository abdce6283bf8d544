/*
 * Drives a headless desktop with keys, clicks, drops and time, and checks what reaches windows,
 * objects, menus and the clipboard. The Input tests share one window with two probes side by side;
 * a probe notes what happens to it in a diary and can listen for raw events. The Menus tests open
 * a window with a built menu strip and read the bar back from the desktop as text. Work that has
 * to happen while the program waits is queued with meanwhile() before the call that waits.
 */
#include "platform/desktop/clipboard.h"
#include "platform/desktop/file_requester.h"
#include "platform/desktop/mui/menu_strip_builder.h"
#include "platform/desktop/probe.h"
#include "platform/desktop/raw_window.h"
#include "platform/system/input_handler.h"
#include "platform/system/paths.h"
#include "support/ui/ui_test.h"

#include <functional>

using mui::EventResult;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct Input : UiTest {
    void SetUp() override {
        row = show(mui::hgroup(probe(left, MUIA_CycleChain(true)), probe(right, MUIA_CycleChain(true))), {300, 100});
        window = row->window();
        // Showing the window may already have left entries, which are discarded so that a test
        // reads only what it caused.
        left->take_diary();
    }

    /// Makes `object` write its name into `heard` for every key that goes down.
    void hear_keys(Probe* object, char name, int priority, EventResult result = EventResult::pass) {
        // A second call for the same object replaces its handler, which is how a test changes its
        // letter, priority or result.
        object->listen(IDCMP_RAWKEY, priority);
        object->on_event = [=, this](const IntuiMessage& message) {
            if (message.is_key_down())
                heard += name;
            return result;
        };
    }

    mui::Window* window = nullptr;
    mui::Group* row = nullptr;
    Probe* left = nullptr;
    Probe* right = nullptr;
    std::string heard;
};

TEST_F(Input, HandlersHearByPriorityUntilOneEats) {
    hear_keys(left, 'L', 0);
    hear_keys(right, 'R', 1);
    type("a");
    // The wheel arrives as a key going down, but only at the object under the pointer: left hears
    // it, although right has the higher priority.
    wheel(left, 1);
    // E now eats the key before left has its turn. Once right is disabled left hears again, and
    // once left is hidden nobody does, which makes RL, L, E, L.
    hear_keys(right, 'E', 1, EventResult::eat);
    type("a");
    right->set(MUIA_Disabled, true);
    type("a");
    left->set(MUIA_ShowMe, false);
    type("a");
    EXPECT_EQ(heard, "RLLEL");
}

TEST_F(Input, AHandlerMayDestroyOtherHandlersOrTheWindow) {
    hear_keys(right, 'R', 0);
    // Left comes first by its priority and removes right while the same key is still being handed
    // out, so right must not be called any more.
    left->listen(IDCMP_RAWKEY, 1);
    left->on_event = [&](const IntuiMessage& message) {
        if (message.is_key(RAWKEY_DEL))
            row->remove(*right);
        return EventResult::pass;
    };
    press_key(RAWKEY_DEL);
    EXPECT_EQ(heard, "");

    // The window goes in the middle of its own event, and the pointer to it must not be used after
    // that.
    window->on(MUIA_Window_InputEvent, "return", [&] { application().remove(*window); });
    type("\n");
    EXPECT_THAT(window_titles(), IsEmpty());
}

TEST_F(Input, KeysCanBeMappedAgainWithOtherQualifiers) {
    IntuiMessage last;
    left->listen(IDCMP_RAWKEY);
    left->on_event = [&](const IntuiMessage& message) {
        // Releases are passed over, so last still describes the press when the mapping is checked.
        last = message.is_key_down() ? message : last;
        return EventResult::eat;
    };
    int inputs = 0;
    const InputHandler idle_detection([&] { ++inputs; });

    type("\xE9");
    EXPECT_EQ(MapRawKey(last), "\xE9");
    // Left eats the keys, yet the input handler is told of them.
    EXPECT_GT(inputs, 0);
    type("?");
    // Without its qualifiers the Shift key no longer counts, so the same key gives the slash.
    EXPECT_EQ(MapRawKey(last) + MapRawKey(last, 0), "?/");
    press_shortcut('b', IEQUALIFIER_CONTROL);
    // One press maps three ways: with Control to the control character 2, without qualifiers to b
    // and with Shift to B. The octal escape ends after three digits, so the b after it is a letter
    // of its own.
    EXPECT_EQ(MapRawKey(last) + MapRawKey(last, 0) + MapRawKey(last, IEQUALIFIER_LSHIFT), "\002bB");

    press_shortcut('v', IEQUALIFIER_CONTROL);
    // Ctrl+V reaches the program as the Command shortcut, while with Shift held as well the
    // qualifiers pass unchanged.
    EXPECT_EQ(last.qualifier, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(MapRawKey(last), "v");
    press_shortcut('v', IEQUALIFIER_CONTROL | IEQUALIFIER_LSHIFT);
    EXPECT_EQ(last.qualifier, IEQUALIFIER_CONTROL | IEQUALIFIER_LSHIFT);
}

TEST_F(Input, TabWalksTheCycleChain) {
    std::vector<mui::Area*> actives;
    window->on(MUIA_Window_ActiveObject, [&](mui::Area* object) { actives.push_back(object); });
    press_key(RAWKEY_TAB);
    // The chain wraps round: backwards from the first object leads to the last, and the next Tab
    // leads on to the first again.
    press_key(RAWKEY_TAB, IEQUALIFIER_LSHIFT);
    press_key(RAWKEY_TAB);
    // With both directions disabled the last Tab changes nothing, so neither the list nor the
    // diary gets a further entry.
    window->set(MUIA_Window_DisableKeys, MUIKEYF_GADGET_NEXT | MUIKEYF_GADGET_PREV);
    press_key(RAWKEY_TAB);
    EXPECT_THAT(actives, ElementsAre(left, right, left));
    EXPECT_EQ(left->take_diary(), "active inactive active");
}

TEST_F(Input, ACloseRequestTellsItsCauseAndSleepNests) {
    std::vector<mui::CloseCause> causes;
    // The handler only notes the cause and leaves the window open, so more than one request can be
    // made.
    window->on(MUIA_Window_CloseRequest, true, [&] { causes.push_back(window->get(MUIA_Window_CloseCause)); });
    press_key(RAWKEY_ESC);
    // Two sleeps and one waking leave the window asleep, and the second Escape is lost. The next
    // waking brings it back for the close gadget.
    window->set(MUIA_Window_Sleep(true), MUIA_Window_Sleep(true), MUIA_Window_Sleep(false));
    press_key(RAWKEY_ESC);
    window->set(MUIA_Window_Sleep, false);
    click_close_gadget();
    EXPECT_THAT(causes, ElementsAre(mui::CloseCause::escape_key, mui::CloseCause::close_gadget));
}

TEST_F(Input, AWindowThatNobodyClosesGoesByItself) {
    // With no handler for the close request, Escape closes the window.
    press_key(RAWKEY_ESC);
    EXPECT_FALSE(window->is_open());
}

TEST_F(Input, ButtonsRightClicksDropsAndHelpGoToTheObjectUnderThePointer) {
    left->set(MUIA_InputMode(MUIV_InputMode_RelVerify), MUIA_ContextMenu(true), MUIA_ShortHelp("Send file"));
    int presses = 0;
    // With this input mode a press counts when the button is let go over the object, so the drag
    // that ends on right adds nothing.
    left->on(MUIA_Pressed, false, [&] { ++presses; });
    click(left);
    drag(left, right);
    click(right);
    EXPECT_EQ(presses, 1);

    right_click(right);
    right_click(left);
    // The right click on the other object left no entry here.
    EXPECT_EQ(left->take_diary(), "menu");

    std::vector<std::string> dropped;
    left->on(MUIA_AppMessage, [&](const mui::AppMessage* message) { dropped = message->paths; });
    // The desktop gives the path in UTF-8 and the message carries it in Latin-1, so the two bytes
    // C3 A9 arrive as E9. The drop on right has no listener and is not passed to left.
    drop_files(left, {"/tmp/caf\xC3\xA9.txt"});
    drop_files(right, {"/tmp/missed"});
    EXPECT_THAT(dropped, ElementsAre("/tmp/caf\xE9.txt"));

    hover(left);
    EXPECT_FALSE(shows("Send file"));
    // The help text appears only after the pointer has rested for a while, and goes as soon as the
    // pointer leaves.
    advance(1s);
    EXPECT_TRUE(shows("Send file"));
    screenshot("short_help");
    hover({0, 0});
    EXPECT_FALSE(shows("Send file"));
}

TEST_F(Input, APopupStartsWithThePixelsBeneathAndTakesAllInput) {
    const mui::PenSpec blue{0x0000FF};
    left->set(MUIA_Background, &blue);
    hear_keys(left, 'L', 0);
    // The port is declared before the window that reports to it, so it is destroyed after it.
    WindowPort port;
    // The popup starts 10 pixels left of the probe: its first columns lie over the backdrop and
    // the column at 10 over the probe's blue.
    const Point corner = point_in(left, -10, 20);
    const RawWindow popup({.box = Rect::at(corner, {40, 40}),
                           .port = &port,
                           .events = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | IDCMP_INACTIVEWINDOW | IDCMP_INTUITICKS});
    EXPECT_EQ(pixel(corner), host::HeadlessHost::backdrop_color);
    EXPECT_EQ(pixel(corner + Point{10, 0}), blue.color);

    // The four events are queued, to happen while the loop below waits.
    meanwhile([&] { mouse_up(corner - Point{100, 5}); });
    meanwhile([&] { key_down(RAWKEY_TAB, IEQUALIFIER_CONTROL); });
    meanwhile([&] { advance(100ms); });
    meanwhile([&] { desktop().deactivate(); });
    std::vector<IntuiMessage> messages;
    while (messages.size() < 4) {
        // One signal may stand for several messages, so the port is emptied after each wait.
        Wait(port.signals());
        while (const auto message = port.GetMsg())
            messages.push_back(*message);
    }
    // The position counts from the popup's corner, so a release outside it gives negative values.
    EXPECT_EQ(messages[0].mouse, Point(-100, -5));
    EXPECT_TRUE(messages[1].is_key(RAWKEY_TAB));
    EXPECT_EQ(messages[2].kind, IDCMP_INTUITICKS);
    // The key was pressed with Control and not let go, so the tick that follows still carries the
    // qualifier.
    EXPECT_TRUE(messages[2].holds(IEQUALIFIER_CONTROL));
    EXPECT_EQ(messages[3].kind, IDCMP_INACTIVEWINDOW);
    // The popup took the key, so the listener in the window behind it heard nothing.
    EXPECT_EQ(heard, "");
    // The colour is a local of this test and the probe outlives it, so its address is taken back.
    left->set(MUIA_Background, nullptr);
}

TEST_F(Input, ABeepFlashesTheActiveWindowOnceAndAClosingWindowEndsIt) {
    const mui::PenSpec blue{0x0000FF};
    left->set(MUIA_Background, &blue);
    const Point inside = point_in(left, 5, 5);
    EXPECT_EQ(pixel(inside), blue.color);

    DisplayBeep();
    DisplayBeep();
    EXPECT_EQ(desktop().beeps, 2);
    // The flash shows the complement, 0x0000FF as 0xFFFF00. A second beep during it must not
    // invert again, which would bring the blue back.
    EXPECT_EQ(pixel(inside), 0xFFFF00U);
    advance(80ms);
    DisplayBeep(); // still the same flash: it does not last longer
    EXPECT_EQ(pixel(inside), 0xFFFF00U);
    // 140 ms after the first beep the flash is over, although another beep came at 80 ms.
    advance(60ms);
    EXPECT_EQ(pixel(inside), blue.color);
    // What was drawn during the flash shows as drawn.
    const mui::PenSpec red{0xFF0000};
    DisplayBeep();
    left->set(MUIA_Background, &red);
    // The new background is seen through the flash that still runs, as the complement of red.
    EXPECT_EQ(pixel(inside), 0x00FFFFU);
    advance(150ms);
    EXPECT_EQ(pixel(inside), red.color);

    // The window closes in the middle of a flash, and the time for ending it then passes with the
    // window gone.
    DisplayBeep();
    press_key(RAWKEY_ESC);
    EXPECT_FALSE(window->is_open());
    advance(150ms);
    DisplayBeep(); // with no window to flash
    // The desktop is asked to beep each time, whether or not a flash follows: two, one, one, one
    // and one.
    EXPECT_EQ(desktop().beeps, 6);
    left->set(MUIA_Background, nullptr);
}

TEST_F(Input, AHandlerCanRunAModalLoop) {
    left->set(MUIA_InputMode, MUIV_InputMode_RelVerify);
    left->on(MUIA_Pressed, false, [&] {
        application().call(MUIM_Application_AboutMUI, window);
        // The first round has no signals, so input is handled before any wait. Each call stores
        // the signals to wait for next, and zero means to call again at once. The loop ends when
        // only the first window is left.
        for (SignalMask signals = 0; desktop().windows().size() > 1;) {
            if (signals)
                Wait(signals);
            application().call(MUIM_Application_NewInput, signals);
        }
        heard = "returned";
    });
    // This has to be queued before the click, which does not return until the handler has left its
    // loop.
    meanwhile([&] {
        EXPECT_TRUE(shows("object system"));
        EXPECT_FALSE(window->get(MUIA_Window_Activate));
        screenshot("about_mui");
        press_key(RAWKEY_ESC);
    });
    click(left);
    EXPECT_EQ(heard, "returned");
    EXPECT_TRUE(window->get(MUIA_Window_Activate));
}

TEST_F(Input, IconifyEndsWhenTheUserBringsAWindowBack) {
    application().on(MUIA_Application_Iconified, false, [&] { heard += "back"; });
    application().set(MUIA_Application_Iconified, true);
    settle();
    // While iconified the program covers no part of the desktop, yet its window stays listed there
    // and can be brought back.
    EXPECT_TRUE(desktop().occupied_area().empty());
    EXPECT_FALSE(screen().has_active_window());
    desktop().windows().front()->activate();
    settle();
    EXPECT_EQ(heard, "back");
}

TEST_F(Input, WhatTheProgramPutOnTheClipboardIsForgottenWhileItIsStillThere) {
    const uint32_t pixels[] = {0x112233};
    struct Case {
        const char* what;
        std::function<void()> write;
        bool emptied;
    };
    // Each case writes as the program first, and in the last two somebody else replaces the
    // content before the program forgets its own.
    const Case cases[] = {
        {"own text", [] { clipboard_write_text("a secret"); }, true},
        {"own picture",
         [&] {
             clipboard_write_picture({1, 1}, pixels);
         },
         true},
        {"another's text since",
         [this] {
             clipboard_write_text("a secret");
             desktop().set_clipboard_text("theirs");
         },
         false},
        {"another's picture since",
         [&] {
             clipboard_write_text("a secret");
             desktop().set_clipboard_picture(host::Surface{.size = {1, 1}, .pixels = host::Pixels{0x445566}});
         },
         false},
    };
    for (const Case& c : cases) {
        c.write();
        // The content is noted before the call, so that a clipboard left alone can be compared
        // with what it held.
        const std::string text = clipboard_read_text();
        const bool picture = clipboard_has_picture();
        clipboard_forget_own();
        EXPECT_EQ(clipboard_read_text().empty() && !clipboard_has_picture(), c.emptied) << c.what;
        if (!c.emptied) {
            EXPECT_EQ(clipboard_read_text(), text) << c.what;
            EXPECT_EQ(clipboard_has_picture(), picture) << c.what;
        }
    }
    // Once forgotten, what another program puts there later is not taken for the program's own.
    desktop().set_clipboard_text("a secret");
    // The text equals what the program itself wrote in earlier cases, so a comparison of contents
    // would wrongly empty the clipboard.
    clipboard_forget_own();
    EXPECT_EQ(clipboard_read_text(), "a secret");
}

TEST_F(Input, ClipboardAndFileRequesterTranslateForTheProgram) {
    // Both CR LF and a lone CR turn into a single line feed.
    desktop().set_clipboard_text("a\r\nb\rc");
    EXPECT_EQ(clipboard_read_text(), "a\nb\nc");
    const uint32_t pixels[] = {0x112233};
    clipboard_write_picture({1, 1}, pixels);
    EXPECT_TRUE(clipboard_has_picture());
    // A picture replaces the text, it does not join it.
    EXPECT_EQ(clipboard_read_text(), "");

    // Latin-1 has no snowman, so the program gets the path in a form of its own, and host_path()
    // has to restore the exact bytes.
    const std::string snowman = "/tmp/\xE2\x98\x83.png";
    desktop().file_answers.push_back({snowman});
    const std::vector<std::string> chosen = AslRequest({.title = "W\xE4hlen", .initial_drawer = "T:"});
    ASSERT_EQ(chosen.size(), 1U);
    EXPECT_EQ(host_path(chosen[0]), snowman);
    // The title goes the other way, from one Latin-1 byte to two in UTF-8.
    EXPECT_EQ(desktop().file_dialogs[0].title, "W\xC3\xA4hlen");
    // The only prepared answer has been used, so this request ends like a cancelled one.
    EXPECT_THAT(AslRequest({}), IsEmpty());
}

struct Menus : UiTest {
    /// The menu bar as "Title: item, item; Title: ...", with "-" for a bar and "*" for a check.
    std::string open_with(MenuStripSpec spec) {
        spec.program_name = "Corvalen";
        open(mui::make<mui::Window>(mui::make<Probe>(), menu_build_strip(std::move(spec), items)));
        return bar();
    }

    std::string bar() {
        std::string text;
        // This reads what the desktop was given for the active window, so changes to menu items
        // show up here only once they have reached it.
        for (const host::MenuEntry& menu : desktop().active_window()->menus()) {
            text += (text.empty() ? "" : "; ") + menu.label + ":";
            for (const host::MenuEntry& item : menu.items)
                text += " " + (item.label.empty() ? "-" : item.label) + (item.checked ? "*" : "");
        }
        return text;
    }

    // menu_build_strip() fills this in with the items it made, through which the tests reach
    // About, Help, Quit and the strip.
    MenuStripItems items;
};

TEST_F(Menus, TheBuilderFramesTheProgramsMenus) {
    EXPECT_EQ(open_with({}), "Project: About... About MUI... - Help! - Iconify Quit; "
                             "Settings: Corvalen Settings... - MUI Settings...");
    // Without the update items there is nothing to point to, so a user of this pointer has to
    // check it.
    EXPECT_EQ(items.auto_update, nullptr);

    // An empty label keeps the default wording, so only Help changes. Replacing the settings item
    // drops the program's own entry together with its bar.
    EXPECT_EQ(open_with({.show_update_items = true,
                         .auto_update_checked = true,
                         .replace_settings_item = true,
                         .label = [](MenuLabel label) { return label == MenuLabel::help ? "Hilfe" : ""; }}),
              "Project: About... About MUI... - Check for Updates... Auto Update* - Hilfe - Iconify Quit; "
              "Settings: MUI Settings...");
}

TEST_F(Menus, ItemsToggleExcludeAndAnswerShortcuts) {
    const auto check_item = [](std::string_view title, auto... more) {
        return mui::make<mui::Menuitem>(MUIA_Menuitem_Title(title), MUIA_Menuitem_Checkit(true), more...);
    };
    MenuStripSpec spec;
    // The bits of an exclusion count items from 0: Log is 0, Left 1 and Top 2, so 0b100 on Left
    // unchecks Top and 0b010 on Top unchecks Left.
    spec.menus.push_back(mui::make<mui::Menu>(
        MUIA_Menu_Title("View"), check_item("Log", MUIA_Menuitem_Toggle(true), MUIA_Menuitem_Shortcut("L")),
        check_item("Left", MUIA_Menuitem_Exclude(0b100), MUIA_Menuitem_Checked(true)),
        check_item("Top", MUIA_Menuitem_Exclude(0b010))));
    open_with(std::move(spec));

    choose_menu("Log");
    choose_menu("Top");
    // Top has no toggle, so choosing it again leaves it checked, whereas Log changes back the
    // second time.
    choose_menu("Top");
    EXPECT_THAT(bar(), testing::HasSubstr("View: Log* Left Top*;"));
    press_shortcut('l', IEQUALIFIER_RCOMMAND);
    EXPECT_THAT(bar(), testing::HasSubstr("View: Log Left"));

    int abouts = 0;
    items.about->on(MUIA_Menuitem_Trigger, [&] { ++abouts; });
    press_shortcut('?', IEQUALIFIER_RCOMMAND | IEQUALIFIER_LSHIFT);
    // A disabled strip answers neither the shortcut nor a pick with the mouse, so the count stays
    // at 1.
    items.strip->set(MUIA_Menustrip_Enabled, false);
    press_shortcut('?', IEQUALIFIER_RCOMMAND | IEQUALIFIER_LSHIFT);
    EXPECT_FALSE(desktop().active_window()->user_picks_menu_item("About..."));
    EXPECT_EQ(abouts, 1);
}

TEST_F(Menus, AnItemMayAnswerCtrlAheadOfTheObjectsAndSaysSo) {
    open_with({});
    int helps = 0;
    int abouts = 0;
    items.help->on(MUIA_Menuitem_Trigger, [&] { ++helps; });
    items.about->on(MUIA_Menuitem_Trigger, [&] { ++abouts; });
    // Only the first menu is searched, and a missing label gives "none", to be told from an item
    // without a shortcut.
    const auto shown = [&](std::string_view label) {
        for (const host::MenuEntry& item : desktop().active_window()->menus().front().items) {
            if (item.label == label)
                return item.shortcut;
        }
        return std::string("none");
    };

    // By default an item answers the Command key alone and says so in its label.
    press_shortcut('h', IEQUALIFIER_CONTROL);
    EXPECT_EQ(helps, 0);
    EXPECT_EQ(shown("Help!"), "Super+H");

    // The two settings differ: shown changes only the label, while answered also makes Ctrl
    // trigger the item.
    items.quit->set(MUIA_Menuitem_ControlKey, mui::ControlKey::shown);
    items.help->set(MUIA_Menuitem_ControlKey, mui::ControlKey::answered);
    items.about->set(MUIA_Menuitem_ControlKey, mui::ControlKey::answered);
    settle();
    EXPECT_EQ(shown("Help!"), "Ctrl+H");
    EXPECT_EQ(shown("Quit"), "Ctrl+Q");
    press_shortcut('h', IEQUALIFIER_CONTROL);
    // The Command key works on beside Ctrl, so Help has now been triggered twice.
    press_shortcut('h', IEQUALIFIER_RCOMMAND);
    // With Shift a letter is another key, while "?" needs Shift to be typed at all.
    press_shortcut('h', IEQUALIFIER_CONTROL | IEQUALIFIER_LSHIFT);
    press_shortcut('?', IEQUALIFIER_CONTROL | IEQUALIFIER_LSHIFT);
    EXPECT_EQ(helps, 2);
    EXPECT_EQ(abouts, 1);
    int quits = 0;
    items.quit->on(MUIA_Menuitem_Trigger, [&] { ++quits; });
    // Quit shows Ctrl+Q but leaves the key to the objects, so the item itself does not fire.
    press_shortcut('q', IEQUALIFIER_CONTROL);
    EXPECT_EQ(quits, 0);
}

} // namespace
