// The local passcode: set in its window, asked for at start and after idling, and changed or removed again.

#include "core/palette.h"
#include "core/prefs.h"
#include "gui/app/preferences.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/draw/glyph_button.h"
#include "gui/draw/text.h"
#include "gui/session/account/account.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/windows/security/security_layout.h"
#include "gui/windows/security/security_state.h"
#include "platform/system/files.h"
#include "support/program/program_test.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class PasscodeTest : public ProgramTest {
protected:
    explicit PasscodeTest(UiOptions screen = {}) : ProgramTest({.population = localdc::Population::seeded}, screen) {}

    std::vector<std::string> methods_called() {
        std::vector<std::string> methods;
        for (const localdc::Request& request : server.requests())
            methods.push_back(request.body["_"].get<std::string>());
        return methods;
    }

    void open_passcode_window() {
        meanwhile([&] { click("Local passcode"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        EXPECT_THAT(window_titles(), testing::Contains("Local passcode"));
    }

    /// Replaces what the active field holds, and presses Return.
    void enter(std::string_view text) {
        press_shortcut('a', IEQUALIFIER_CONTROL);
        press_key(RAWKEY_DEL);
        type(text);
        press_key(RAWKEY_RETURN);
        await_worker();
    }

    void set_passcode(std::string_view passcode, std::string_view look = "light", std::string_view period = "1 hour") {
        open_passcode_window();
        EXPECT_TRUE(shows("Create Local Passcode"));
        EXPECT_TRUE(shows("A short passcode of digits can be"));
        type(passcode);
        press_key(RAWKEY_RETURN);
        type(passcode);
        screenshot(std::string("create_passcode_") + std::string(look));
        press_key(RAWKEY_RETURN);
        await_worker();
        EXPECT_TRUE(shows("Auto-Lock if away for..."));
        EXPECT_TRUE(shows(period));
        screenshot(std::string("passcode_overview_") + std::string(look));
        press_key(RAWKEY_ESC);
        EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
    }
};

TEST_F(PasscodeTest, TheNextStartAsksForItBeforeAnythingGoesOnTheNetwork) {
    log_in();
    set_passcode("2468");
    EXPECT_TRUE(main_window().lock_button->is_shown());

    stop(); // which says goodbye to the service
    server.forget_requests();
    restart();
    await_worker();
    EXPECT_TRUE(gui_is_locked());
    EXPECT_TRUE(shows("Enter your local passcode"));
    EXPECT_FALSE(shows("Maya Lindqvist"));
    screenshot("lock_page");
    EXPECT_THAT(methods_called(), IsEmpty());

    // Three failures are answered at once; then each try waits five seconds longer, and a restart does not end that.
    // No time passes meanwhile but what the test lets pass: a slow restart must not end the wait.
    const ManualClock::Pace pace = clock().set_pace(ManualClock::Pace::frozen);
    for (int failure = 1; failure <= 3; ++failure) {
        enter("1111");
        EXPECT_TRUE(shows("Wrong passcode"));
    }
    screenshot("lock_page_wrong");
    restart();
    await_worker();
    ASSERT_TRUE(gui_is_locked());
    enter("2468");
    EXPECT_TRUE(shows("Too many tries. Please try again later."));
    advance(3'000ms);
    enter("2468");
    EXPECT_TRUE(shows("Too many tries. Please try again later."));
    EXPECT_TRUE(gui_is_locked());
    advance(2'500ms);
    enter("2468");
    clock().set_pace(pace);
    await_text("Maya Lindqvist");
    EXPECT_FALSE(gui_is_locked());
    EXPECT_THAT(methods_called(), testing::Not(IsEmpty()));
}

/// A try that the back-off refuses leaves the field empty, on the lock page and on the settings page alike: the
/// passcode typed after the wait is taken alone, not added to what was refused.
TEST_F(PasscodeTest, ATryRefusedForTooManyTriesLeavesTheFieldEmpty) {
    log_in();
    set_passcode("2468");
    const ManualClock::Pace pace = clock().set_pace(ManualClock::Pace::frozen);
    const auto typed = [&](std::string_view text) {
        type(text);
        press_key(RAWKEY_RETURN);
        await_worker();
    };
    const auto refuse_then_take = [&](const std::function<bool()>& taken) {
        for (int failure = 1; failure <= 3; ++failure) {
            typed("1111");
            EXPECT_TRUE(shows("Wrong passcode"));
        }
        typed("2468");
        EXPECT_TRUE(shows("Too many tries. Please try again later."));
        advance(6s);
        typed("2468");
        EXPECT_TRUE(taken()) << "the passcode typed after the wait was refused";
    };

    gui_lock_now();
    ASSERT_TRUE(gui_is_locked());
    refuse_then_take([] { return !gui_is_locked(); });

    open_passcode_window();
    refuse_then_take([&] { return shows("Change passcode"); });
    clock().set_pace(pace);
}

/// The period chosen is on the disk as soon as it is chosen, so that neither a quit nor a killed program loses it; a
/// disk that refuses it is told, and the period holds until the program ends.
TEST_F(PasscodeTest, TheAutoLockPeriodChosenIsKeptForTheNextStart) {
    log_in();
    set_passcode("1357");
    bool told = false;
    const auto choose = [&](std::string_view period, bool refused = false) {
        open_passcode_window();
        enter("1357");
        meanwhile([&, period] {
            click(period);
            click("OK");
        });
        if (refused)
            meanwhile([&] {
                told = shows("A setting could not be saved:");
                press_key(RAWKEY_RETURN);
            });
        click("Auto-Lock if away for...");
        EXPECT_TRUE(shows_in(secwin_state().page, period));
    };
    const auto on_disk = [] {
        PrefsStore store = prefs_open("Corvalen", "Corvalen.prefs").value();
        prefs_load(store);
        return std::string(prefs_get(store, "autolock"));
    };
    choose("1 minute");
    EXPECT_EQ(on_disk(), "60") << "a program killed now would start with the period before";
    press_key(RAWKEY_ESC);

    {
        const FullDisk in_use("ENV:"), kept("ENVARC:");
        choose("5 minutes", true);
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(on_disk(), "60");
    EXPECT_EQ(gui_prefs_int("autolock", 0), 300) << "it holds until the program ends";
    press_key(RAWKEY_ESC);

    restart();
    type("1357");
    press_key(RAWKEY_RETURN);
    await_text("Maya Lindqvist");
    EXPECT_EQ(gui_prefs_int("autolock", 0), 60);
    open_passcode_window();
    enter("1357");
    EXPECT_TRUE(shows_in(secwin_state().page, "1 minute"));
}

TEST_F(PasscodeTest, IdlingPastThePeriodLocksAndClosesTheOtherWindows) {
    log_in();
    choose_menu("Dark Theme");
    set_passcode("1357", "dark");
    choose_menu("About...");
    EXPECT_EQ(window_titles().size(), 2);

    advance(3'500s);
    EXPECT_FALSE(gui_is_locked());
    advance(200s);
    EXPECT_TRUE(gui_is_locked());
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
    EXPECT_FALSE(shows("Maya Lindqvist"));
    screenshot("lock_page_dark");

    // A wrong passcode leaves the field empty, and a typed character takes back the error.
    enter("0000");
    EXPECT_TRUE(shows("Wrong passcode"));
    type("1");
    EXPECT_FALSE(shows("Wrong passcode"));
    type("357");
    press_key(RAWKEY_RETURN);
    await_worker();
    await_text("Maya Lindqvist");
}

// The lock waits for the moment when the period runs out, counted from the last input.
TEST_F(PasscodeTest, AShorterPeriodLocksSooner) {
    store_setting("autolock", "60");
    log_in();
    set_passcode("1357", "light", "1 minute");
    advance(40s);
    click("Maya Lindqvist"); // which puts the moment off
    advance(40s);
    EXPECT_FALSE(gui_is_locked());
    advance(25s);
    EXPECT_TRUE(gui_is_locked());
}

TEST_F(PasscodeTest, LoggingOutAtTheStartLockEndsAtTheLoginPage) {
    log_in();
    set_passcode("1234");
    restart();
    EXPECT_TRUE(gui_is_locked());
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Log out");
    wait_until([] { return !gui_is_locked() && main_window_page() == RootPage::login; }, "the login page");
}

// The status line makes the page taller than its window, so the picture gives up room and everything moves up: the
// fields move with what is drawn around them.
TEST_F(PasscodeTest, AMismatchMovesTheFieldsWithTheirLabels) {
    log_in();
    open_passcode_window();
    type("1234");
    press_key(RAWKEY_RETURN);
    type("1235");
    press_key(RAWKEY_RETURN);
    EXPECT_TRUE(shows("Passcodes are different"));
    screenshot("passcodes_differ");
    const std::array<TextEdit*, security_field_count>& fields = secwin_state().fields;
    const Rect first = box_of(fields[0]);
    const Rect second = box_of(fields[1]);
    EXPECT_LT(locate("Enter a passcode").box.bottom(), first.y);
    EXPECT_LT(first.bottom(), locate("Re-enter new passcode").box.y);
    EXPECT_LT(locate("Re-enter new passcode").box.bottom(), second.y);
    EXPECT_LE(second.bottom(), locate("Passcodes are different").box.y);

    // Where a fresh layout puts them.
    const Size size = fields[0]->window()->box().size();
    resize_window({size.width, size.height + 200});
    resize_window(size);
    EXPECT_EQ(box_of(fields[0]), first);
    EXPECT_EQ(box_of(fields[1]), second);
}

/// Tab reaches the rows of the overview, the one that the keys are on shows a ring, and Return acts on it.
TEST_F(PasscodeTest, TheOverviewWorksByKeysAlone) {
    log_in();
    set_passcode("1234");
    open_passcode_window();
    enter("1234");
    ASSERT_TRUE(shows_in(secwin_state().page, "Disable passcode"));
    // Across the row's text: the sides of a ring around the row, and of no other.
    const Rect text = locate_in(secwin_state().page, "Disable passcode").box;
    const Rect page = box_of(secwin_state().page);
    const Rect row{page.x, text.y, page.width, text.height};
    const auto ring_pixels = [&] { return count_pixels(row, draw_color(Slot::accent_in)); };
    const int without_ring = ring_pixels();
    for (int turn = 0; turn < 12 && ring_pixels() < without_ring + 20; ++turn)
        press_key(RAWKEY_TAB);
    ASSERT_GE(ring_pixels(), without_ring + 20) << "Tab never reached the row";
    screenshot("passcode_overview_keys");

    meanwhile([&] { press_key(RAWKEY_RETURN); });
    press_key(RAWKEY_RETURN);
    await_worker();
    EXPECT_FALSE(gui_passcode_set());
}

/// A row of the overview acts when the button comes up over it: a press dragged off it and released beside it leaves
/// the passcode as it was, and the question that a click brings comes once the button is up.
TEST_F(PasscodeTest, ARowActsOnAReleaseOverIt) {
    log_in();
    set_passcode("1234");
    open_passcode_window();
    enter("1234");
    ASSERT_TRUE(shows_in(secwin_state().page, "Disable passcode"));
    const Point row = locate_in(secwin_state().page, "Disable passcode").box.center();
    const std::vector<std::string> titles = window_titles();
    mouse_down(row);
    mouse_up(point_in(secwin_state().page, 4, 4));
    await_worker();
    EXPECT_EQ(window_titles(), titles) << "a release beside the row opened something";
    mouse_down(row);
    await_worker();
    EXPECT_EQ(window_titles(), titles) << "the row acts while the button is down";
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    mouse_up(row);
    await_worker();
    EXPECT_FALSE(gui_passcode_set());
}

TEST_F(PasscodeTest, ItIsAskedForBeforeItIsChangedOrRemoved) {
    log_in();
    set_passcode("1234");
    open_passcode_window();
    EXPECT_TRUE(shows("Enter Passcode"));
    screenshot("enter_passcode");
    enter("9999");
    EXPECT_TRUE(shows("Wrong passcode"));
    // No time passes from here but what the test lets pass: the countdown begins at one minute however long the
    // passcode takes to check.
    const ManualClock::Pace pace = clock().set_pace(ManualClock::Pace::frozen);
    type("1234"); // into the field that the wrong one has left
    press_key(RAWKEY_RETURN);
    await_worker();
    // The countdown is looked for on the page only: the chat list behind it can show a time such as "21:00".
    const auto page_shows = [&](std::string_view text) { return shows_in(secwin_state().page, text); };
    await_text("Change passcode");
    EXPECT_TRUE(page_shows("1:00"));
    // The countdown moves on its own and leaves the rest of the page as it was.
    advance(5s);
    EXPECT_TRUE(page_shows("0:55") && page_shows("Change passcode") && page_shows("Auto-Lock if away for..."));
    EXPECT_FALSE(page_shows("1:00"));
    clock().set_pace(pace);

    click("Change passcode");
    type("1234");
    press_key(RAWKEY_RETURN);
    type("1234");
    press_key(RAWKEY_RETURN);
    EXPECT_TRUE(shows("Passcode was not changed"));
    press_key(RAWKEY_ESC);
    EXPECT_TRUE(shows("Disable passcode"));

    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Disable passcode");
    await_worker();
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
    EXPECT_FALSE(main_window().lock_button->is_shown());
    EXPECT_FALSE(gui_passcode_set());
}

/// A passcode that a full disk keeps from being saved is told with the reason, whether it is the first or a change,
/// and the one before holds: none at first, the old one after a change, here and at the next start.
TEST_F(PasscodeTest, APasscodeThatTheDiskCannotTakeIsToldWithWhyAndTheOldOneHolds) {
    log_in();
    const auto type_twice = [&](std::string_view passcode) {
        type(passcode);
        press_key(RAWKEY_RETURN);
        type(passcode);
        press_key(RAWKEY_RETURN);
        await_worker();
    };
    open_passcode_window();
    {
        const FullDisk full("");
        type_twice("1357");
    }
    EXPECT_TRUE(shows("Error saving value."));
    EXPECT_EQ(secwin_state().status, "Error saving value. There is no space left on the disk.");
    screenshot("passcode_disk_full");
    {
        // The window grows so that the error line and the artwork both fit.
        const mui::Area& page = *secwin_state().page;
        const Rect inner = page.inner_box();
        const SecurityLayout shown =
            secwin_layout(measuring_port(page.font()), page.font().height(), inner.width, inner.height);
        EXPECT_GT(shown.picture.height, 0) << "the artwork stays";
        EXPECT_LE(shown.content_height, inner.height) << "the button stays in the window";
    }
    EXPECT_FALSE(gui_passcode_set());
    EXPECT_TRUE(shows("Create Local Passcode"));
    press_key(RAWKEY_ESC);

    set_passcode("2468");
    open_passcode_window();
    enter("2468");
    click("Change passcode");
    {
        const FullDisk full("");
        type_twice("9753");
    }
    EXPECT_TRUE(shows("Error saving value."));
    EXPECT_EQ(secwin_state().status, "Error saving value. There is no space left on the disk.");
    press_key(RAWKEY_ESC);
    press_key(RAWKEY_ESC);
    EXPECT_TRUE(gui_passcode_set());

    stop();
    restart();
    await_worker();
    ASSERT_TRUE(gui_is_locked());
    enter("9753");
    EXPECT_TRUE(shows("Wrong passcode"));
    enter("2468");
    await_text("Maya Lindqvist");
    EXPECT_FALSE(gui_is_locked());
}

/// What counts down at the top right of the overview and of the change page is the time that the pages stay open
/// without a key or a click: each one starts it again, and when it runs out the window closes and forgets the passcode
/// that it was given.
TEST_F(PasscodeTest, TheCountdownIsTheTimeBeforeTheIdlePagesClose) {
    log_in();
    set_passcode("1234");
    const ManualClock::Pace pace = clock().set_pace(ManualClock::Pace::frozen);
    open_passcode_window();
    enter("1234");
    await_text("Change passcode");
    const auto page_shows = [&](std::string_view text) { return shows_in(secwin_state().page, text); };
    EXPECT_TRUE(page_shows("1:00"));
    advance(30s);
    EXPECT_TRUE(page_shows("0:30"));
    press_key(RAWKEY_TAB);
    EXPECT_TRUE(page_shows("1:00")) << "a key starts it again";

    click("Change passcode");
    ASSERT_EQ(secwin_state().state, SecurityState::passcode);
    EXPECT_TRUE(page_shows("1:00")) << "a click starts it again";
    advance(20s);
    EXPECT_TRUE(page_shows("0:40"));
    type("5");
    EXPECT_TRUE(page_shows("1:00")) << "typing starts it again";
    advance(59s);
    EXPECT_TRUE(page_shows("0:01"));
    EXPECT_FALSE(secwin_state().current_passcode.empty());
    advance(1s);
    EXPECT_THAT(window_titles(), ElementsAre("Corvalen"));
    EXPECT_EQ(secwin_state().state, SecurityState::closed);
    EXPECT_TRUE(secwin_state().current_passcode.empty());
    EXPECT_TRUE(secwin_field_text(0).empty());
    clock().set_pace(pace);
    EXPECT_TRUE(gui_passcode_set()) << "closing for idleness changes nothing";
}

/// At each scale the label of the second field stands clear of the first field, and the reason why the passcode was
/// not saved lies whole between the fields and the button, within the window on the screen.
class ScaledPasscodeTest : public PasscodeTest, public testing::WithParamInterface<int> {
protected:
    // A screen on which the side menu shows all its entries at the scale.
    ScaledPasscodeTest() : PasscodeTest({.screen_size = screen(), .scale_percent = GetParam()}) {}

    static Size screen() { return GetParam() >= 200 ? Size{2560, 1600} : Size{1920, 1080}; }
};

TEST_P(ScaledPasscodeTest, TheFieldsLabelsAndTheReasonKeepApart) {
    log_in();
    open_passcode_window();
    {
        const FullDisk full("");
        type("1357");
        press_key(RAWKEY_RETURN);
        type("1357");
        press_key(RAWKEY_RETURN);
        await_worker();
    }
    screenshot("passcode_disk_full_" + std::to_string(GetParam()));
    ASSERT_EQ(secwin_state().status, "Error saving value. There is no space left on the disk.");
    const int line = (13 * GetParam() + 50) / 100;
    const std::array<TextEdit*, security_field_count>& fields = secwin_state().fields;
    const Rect label = locate("Re-enter new passcode").box;
    EXPECT_GE(label.y - box_of(fields[0]).bottom(), line) << "a line of room under the field above";
    EXPECT_LT(label.bottom(), box_of(fields[1]).y);
    const Rect first_line = locate("Error saving value.").box;
    const Rect reason = locate("disk.").box; // the end of the reason, however it wraps
    const Rect button = locate("Save Passcode").box;
    EXPECT_GE(first_line.y, box_of(fields[1]).bottom());
    EXPECT_LT(reason.bottom() + line, button.y) << "the reason keeps a line away from the button's label";
    const Rect window = fields[0]->window()->box();
    EXPECT_TRUE(window.contains(button));
    EXPECT_TRUE(Rect::at({}, screen()).contains(window));
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledPasscodeTest, testing::Values(100, 150, 200));

/// On a screen of 1280 by 860 a page may need more than the work area's height at the larger scales: the window then
/// fills the height and the page scrolls, so that its fields, its button and the overview's rows can all be reached.
class SmallScreenPasscodeTest : public PasscodeTest, public testing::WithParamInterface<int> {
protected:
    SmallScreenPasscodeTest()
        : PasscodeTest({.screen_size = {1280, 860}, .scale_percent = GetParam(), .pinned = true}) {}

    const mui::Area& page() { return *secwin_state().page; }
    /// Where the page lies in sight, in window coordinates.
    Rect pane() { return page().parent()->box(); }
    SecurityLayout shown() {
        const Rect inner = page().inner_box();
        return secwin_layout(measuring_port(page().font()), page().font().height(), inner.width, inner.height)
            .translated(inner.origin());
    }
    void scroll_to_the_end() { wheel(point_in(page().parent(), font_scaled(40), font_scaled(200)), 20); }
};

TEST_P(SmallScreenPasscodeTest, EveryPartOfThePageCanBeScrolledTo) {
    log_in();
    // The entry lies below the side menu's rows in sight: the keys take it there.
    for (const uint16_t key : {RAWKEY_END, RAWKEY_UP, RAWKEY_RETURN})
        meanwhile([this, key] { press_key(key); });
    click(point_in(main_window().folder_bar_side, 30, 20));
    ASSERT_TRUE(shows("Create Local Passcode"));
    const Rect window = secwin_state().window->box();
    EXPECT_TRUE(Rect::at({}, {1280, 860}).contains(window)) << "the window stays on the screen";
    const std::array<TextEdit*, security_field_count>& fields = secwin_state().fields;
    EXPECT_TRUE(pane().contains(fields[0]->box()));
    type("2468");
    press_key(RAWKEY_RETURN);
    EXPECT_TRUE(pane().contains(fields[1]->box())) << "the field that takes the keyboard comes into sight";
    scroll_to_the_end();
    screenshot("create_passcode_small_screen_" + std::to_string(GetParam()));
    EXPECT_TRUE(pane().contains(shown().button)) << "the button can be scrolled to";
    type("2468");
    press_key(RAWKEY_RETURN);
    await_worker();
    ASSERT_TRUE(shows("Auto-Lock if away for..."));
    EXPECT_TRUE(pane().contains(shown().rows[0])) << "a new page shows from its top";
    EXPECT_TRUE(pane().contains(shown().rows[2])) << "the overview fits without scrolling";
    scroll_to_the_end();
    screenshot("passcode_overview_small_screen_" + std::to_string(GetParam()));
    EXPECT_TRUE(pane().contains(shown().rows[2])) << "the last row can be scrolled to";
    EXPECT_TRUE(shows("Disable passcode"));
}

INSTANTIATE_TEST_SUITE_P(Scales, SmallScreenPasscodeTest, testing::Values(150, 200));

} // namespace
