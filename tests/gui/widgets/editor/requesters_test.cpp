/*
 * Opens each kind of requester and checks the value it returns for a given series of user steps. A
 * requester call does not return until it is answered, so a test queues its clicks, keys, checks
 * and screenshots first and then makes the call, which uses them up in order. Steps that one call
 * leaves over serve the next one, so some tests queue the answers to several calls at once. The
 * order of queueing is therefore part of each test, and a call without a step that ends it would
 * go on waiting.
 */
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/text.h"
#include "widget_test.h"

namespace {

class RequestersTest : public WidgetTest {
protected:
    /// Queues clicks on texts; "\n" is Return and "" the close gadget.
    void user(std::initializer_list<std::string_view> steps) {
        // The lambda keeps only a view of the step and runs later, so the characters must outlive
        // the queue. String literals do; a temporary string would not.
        for (const std::string_view step : steps)
            meanwhile([this, step] { step.empty() ? click_close_gadget() : step == "\n" ? type(step) : click(step); });
    }
    // The picture is queued like any other step, so it shows the requester as the steps before it
    // have left it.
    void photograph(std::string_view name) {
        meanwhile([this, name] { screenshot(name); });
    }
    // Ten separate steps of 20 ms let 200 ms pass in small ticks, so a turn is played through
    // before the next queued step.
    void let_the_drum_turn() {
        for (int tick = 0; tick < 10; ++tick)
            meanwhile([this] { advance(20ms); });
    }

    // The selection of 7 lies beyond the three labels on purpose: confirming without a click must
    // give 2, the last valid index.
    const OptionQuestion period{.title = "Period",
                                .header = "How long may a session be idle?",
                                .labels = {"1 week", "1 month", "1 year"},
                                .selected = 7,
                                .confirm = "Save",
                                .cancel = "Cancel"};
};

// Buttons count from 1 at the left, but the last one is 0, as is the close gadget. "*" marks the
// button that Return presses and "_" the shortcut letter, neither of which is part of the shown
// label. In "Keep|*Open in _browser|Cancel|" the bar at the end adds no button, so the middle one
// is 2. An empty list still gives an "OK".
TEST_F(RequestersTest, TheMessageBoxNumbersItsButtons) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"", "OK", 0},
        {"*_Delete|_Cancel", "Delete", 1},
        {"*_Delete|_Cancel", "Cancel", 0},
        {"*_Delete|_Cancel", "\n", 1},
        {"*_Delete|_Cancel", "", 0},
        {"Delete|*Cancel", "\n", 0},
        {"Keep|*Open in _browser|Cancel|", "Open in browser", 2},
        {"One|Two|Three|Four|Five|Cancel", "Three", 3},
        {"One|Two|Three|Four|Five|Cancel", "Cancel", 0},
        {"Fine", "terms", requester_link_clicked},
    };
    for (const auto& [buttons, step, expected] : cases) {
        user({step});
        EXPECT_EQ(Requester_Message(nullptr, {}, "Title", buttons, "See the \2terms\2."), expected) << buttons << step;
    }
}

TEST_F(RequestersTest, ARequestToEndTheProgramClosesTheQuestionAndIsKeptForTheProgram) {
    // The break signal arrives while the first question is open, before the click on "Violence" is
    // used, so that click stays queued for the second question.
    meanwhile([] { Signal(FindTask(), SIGBREAKF_CTRL_C); });
    user({"Violence"});
    const auto ask = [] { return Requester_Message(nullptr, {}, "Report", "*_Spam|_Violence|_Cancel", "Why?"); };
    const int unanswered = ask();
    EXPECT_EQ(unanswered, 0);
    // SetSignal clears the bit and returns its former state, so this line both checks that the
    // signal was kept and takes it, as the program would.
    EXPECT_TRUE(SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C);
    // Once the program has taken it, questions wait for their answer again.
    if (unanswered == 0) {
        // Asked only if the first call left the click unused; otherwise nothing would be queued to
        // answer this one.
        EXPECT_EQ(ask(), 2);
    }
}

TEST_F(RequestersTest, TheMessageBoxIsAsWideAsItsTitleNeedsWithinTheScreen) {
    // The width has to be read while the box is open, so the queued step finds the window by its
    // title, notes the width and only then presses Return to end the call.
    const auto width_for = [this](const std::string& title) {
        int width = 0;
        meanwhile([&] {
            for (const host::HeadlessWindow* window : desktop().windows()) {
                if (window->options().title == title)
                    width = window->box().width;
            }
            type("\n");
        });
        Requester_Message(nullptr, {}, title, "OK", "Gone.");
        return width;
    };
    const int plain = width_for("");
    const std::string long_title = "Leave the group and delete it for all of its members?";
    const int titled = width_for(long_title);
    EXPECT_GT(titled, plain);
    // The title is measured in bold, and three font heights are added for the gadgets beside it.
    EXPECT_GT(titled, screen().font().width(long_title, FSF_BOLD) + 3 * screen().font().height())
        << "room for the frame's buttons too";
    // 300 wide letters exceed any sensible screen, so the width must stop exactly at the work
    // area.
    EXPECT_EQ(width_for(std::string(300, 'W')), screen().work_area().width);
}

TEST_F(RequestersTest, TheMessageBoxShowsNamesAndCheckBoxes) {
    // The array is both input and output: the boxes start in these states and the requester writes
    // the final ones back.
    RequesterCheck checks[] = {{"Also for Bob", false}, {"Block him", true}, {"Report spam", true}};
    meanwhile([&] {
        EXPECT_TRUE(locate("100%s").bold);
        EXPECT_EQ(locate("Delete").color, draw_color(Slot::danger));
        screenshot("requester_message");
    });
    // The clicks turn the first box on and the second off, and the third keeps its state. The
    // states are written back even though the close gadget ends the requester.
    user({"Also for Bob", "Block him", ""});
    // The name contains "%s" itself. It must appear as it is, so the finished text may not be
    // formatted a second time.
    Requester_MessageChecks(nullptr, RequesterFlag::warning, "Title", "*_Delete|_Cancel", checks,
                            "Do you really want to delete all of your messages with \033b%s\033n?\n\nThis is final.",
                            "100%s");
    EXPECT_TRUE(checks[0].checked && !checks[1].checked && checks[2].checked);
}

TEST_F(RequestersTest, OtherWindowsSleepAndReturnIdsAreKeptInOrder) {
    auto* row = show_on_page(make_button_row({"Behind"}));
    const auto post = [&](int32_t id) { application().call(MUIM_Application_ReturnID, id); };
    // Two ids are posted while the requester is open and a third by its close request. The
    // requester must not swallow those that are not its own, so all three are read afterwards in
    // the order of posting.
    meanwhile([&] {
        EXPECT_TRUE(row->window()->is_asleep());
        post(101);
        post(102);
        application().windows().back()->on(MUIA_Window_CloseRequest, [&] { post(103); });
    });
    user({""});
    Requester_Message(row->window(), {}, "Title", "", "Text");
    settle();
    EXPECT_THAT(take_return_ids(), ElementsAre(101, 102, 103));
    EXPECT_FALSE(row->window()->is_asleep());
}

TEST_F(RequestersTest, OptionsAreConfirmedOrCancelled) {
    user({"\n"});
    EXPECT_EQ(Requester_PickOption(nullptr, period), 2);
    user({"1 week", "Cancel"});
    EXPECT_EQ(Requester_PickOption(nullptr, period), std::nullopt);
    photograph("requester_options");
    // A click on the detail text picks the option it belongs to, here the second, so the result is
    // 1.
    user({"The usual choice", "Save"});
    EXPECT_EQ(Requester_PickOptionDetailed(nullptr, period, {{"Safest", "The usual choice"}, "For all devices."}), 1);
}

TEST_F(RequestersTest, OptionsCanWaitForTheirAnswer) {
    SignalBit arrived;
    std::optional<int> current;
    // The poll gives nullopt until the answer is known. It reads the variable by reference, so the
    // same wait object serves both halves of the test.
    const OptionWait wait{.text = "Loading...", .signals = arrived.mask(), .poll = [&] { return current; }};
    meanwhile([&] { EXPECT_TRUE(shows("Loading...") && !shows("Save")); });
    // Return has nothing to confirm while the text is still loading, but Cancel works already.
    user({"\n", "Cancel"});
    EXPECT_EQ(Requester_PickOptionAsync(nullptr, period, wait), std::nullopt);

    meanwhile([&] {
        // The value is set before the signal is raised, so a poll woken by the signal finds it.
        // Save then returns this 1 and not the question's own selection.
        current = 1;
        arrived.raise();
    });
    user({"Save"});
    EXPECT_EQ(Requester_PickOptionAsync(nullptr, period, wait), 1);
}

// Here the last button has a number of its own, 1 for "Cancel", and leaving without a button gives
// nullopt, where the message box would give 0 for both.
TEST_F(RequestersTest, AChoiceCountsFromZero) {
    const auto ask = [] {
        return Requester_Choice(nullptr, "Title", mui::make<mui::Text>(MUIA_Text_Contents("Body")), "Save|Cancel");
    };
    user({"Save", "Cancel", "\n", ""});
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(ask(), std::nullopt);
}

TEST_F(RequestersTest, TextIsLimitedAndMayBeMasked) {
    // The limit of 5 includes the terminating zero: "a" is there already, "bcdef" is typed, and
    // only "abcd" fits.
    const TextQuestion question{"Title", "Your \033bname\033n:", "a", 5, "_Go", "Cancel"};
    meanwhile([&] { type("bcdef"); });
    photograph("requester_text");
    user({"\n"});
    EXPECT_EQ(Requester_TextInput(nullptr, question), "abcd");
    user({"Cancel"});
    EXPECT_EQ(Requester_TextInput(nullptr, question), std::nullopt);
    meanwhile([&] { EXPECT_TRUE(shows("*")); });
    user({"Go"});
    EXPECT_EQ(Requester_SecretInput(nullptr, question).value().reveal(), "a");
}

TEST_F(RequestersTest, ADurationIsAPresetOrHoursAndMinutes) {
    const DurationPreset presets[] = {{"1 minute", 60}, {"1 hour", 3600}};
    user({"1 hour"});
    // A click on a preset answers at once, without the button. Confirming the unchanged 60 seconds
    // gives nullopt, so the caller can tell that nothing is to be set.
    EXPECT_EQ(Requester_Duration(nullptr, "Lock", presets, 60, "Done"), 3600);
    user({"Done"});
    EXPECT_EQ(Requester_Duration(nullptr, "Lock", presets, 60, "Done"), std::nullopt);

    meanwhile([&] { EXPECT_TRUE(shows("2:05")); });
    photograph("requester_duration");
    // 7500 seconds are shown as 2:05, and each text replaces the one before through select all.
    // The first three are refused with a beep and leave the requester open. The last gives 5400:
    // the "x" does not count, and 0 hours with 90 minutes is accepted although it exceeds 59.
    for (const char* typed : {"0:00\n", "12\n", "1::2\n", "0x:90\n"}) {
        meanwhile([this, typed] {
            press_shortcut('a', control);
            type(typed);
        });
    }
    EXPECT_EQ(Requester_Duration(nullptr, "Lock", presets, 7500, "Done"), 5400);
    EXPECT_EQ(desktop().beeps, 3);

    // The button's label is written as every requester's, with its key marked.
    meanwhile([&] { EXPECT_TRUE(shows("OK") && !shows("_OK")); });
    user({"OK"});
    EXPECT_EQ(Requester_Duration(nullptr, "Lock", presets, 60, "_OK"), std::nullopt);
}

TEST_F(RequestersTest, TheDrumTurnsByClickKeyAndDrag) {
    const ListQuestion question{
        "Timer", {"1 day", "2 days", "3 days", "4 days", "5 days", "6 days"}, 2, "Save", "Cancel", "Disable"};
    // The two eights are the start and length of the link within the text: "settings" begins at
    // offset 8 and has 8 letters.
    const auto ask = [&] { return Requester_ListChoice(nullptr, {"See the settings too.", 8, 8}, question); };
    draw_set_theme(Theme::dark);
    photograph("requester_drum");
    user({"4 days"});
    let_the_drum_turn();
    user({"Save"});
    EXPECT_EQ(ask(), 3);

    // The drum starts at index 2 in each call, and a page down stops at the last entry, 5.
    meanwhile([&] { press_key(RAWKEY_PAGE_DOWN); });
    let_the_drum_turn();
    user({"\n"});
    EXPECT_EQ(ask(), 5);

    // Dragging downwards brings the earlier entries into the middle, so 2 becomes 1.
    meanwhile([&] { drag("3 days", locate("3 days").box.center() + Point{0, scaled(30)}); });
    user({"\n"});
    EXPECT_EQ(ask(), 1);

    // One step for each of the three calls below; the extra button, Cancel and the link each have
    // a result that is not an index.
    user({"Disable", "Cancel", "settings"});
    EXPECT_EQ(ask(), list_choice_extra);
    EXPECT_EQ(ask(), list_choice_cancelled);
    EXPECT_EQ(ask(), requester_link_clicked);
}

} // namespace
