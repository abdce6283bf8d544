/*
 * Exercises the mui object tree from single attributes up to whole windows, by building small
 * trees and reading back boxes, pixels, screen text and diaries. The `Object` and `Layout` tests
 * need no window. The rest sit on `UiTest` fixtures, which open a window on a headless desktop,
 * feed it clicks, drags and clock time, and call `settle()` before looking at what deferred work
 * has done. `Probe` is the usual child: it notes its life cycle and lets a test hook its drawing
 * and events. Places of windows and dividers travel through a layout file under `ENVARC:`, named
 * after the application's base, so the base is set before the windows that use it open.
 */
#include "base/format.h"
#include "platform/desktop/mui/balance.h"
#include "platform/desktop/mui/list.h"
#include "platform/desktop/mui/menu.h"
#include "platform/desktop/mui/menu_strip_builder.h"
#include "platform/desktop/mui/share_room.h"
#include "platform/desktop/mui/timer.h"
#include "platform/desktop/probe.h"
#include "platform/desktop/screen.h"
#include "platform/system/files.h"
#include "support/ui/ui_test.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// `foreign` shares its number with `MUIA_Probe_Level` but carries text. Setting it must leave the
// level at 4, so that adding 3 gives 7, and reading it back finds nothing rather than the integer
// taken for text.
TEST(Object, KeysWithOneIdAreToldApartByType) {
    constexpr mui::Attribute<std::string_view> foreign{MUIA_Probe_Level.id};
    const auto object = mui::make<Probe>(MUIA_Probe_Level(4));
    object->set(foreign, "text");
    EXPECT_EQ(object->call(MUIM_Probe_Add, 3), 7);
    EXPECT_EQ(object->get(MUIA_Probe_Level), 7);
    EXPECT_EQ(object->try_get(foreign), std::nullopt);
}

// Setting a value that is already there notifies again: two sets of 2 give 2, -2, 2, -2, the
// general callback before the one bound to the value because it was registered first.
// `set_quietly` adds nothing.
TEST(Object, NotificationsRunInOrderOnEverySetAndEndCycles) {
    Probe first;
    Probe second;
    std::vector<int> seen;
    first.on(MUIA_Probe_Level, [&](int level) { seen.push_back(level); });
    first.on(MUIA_Probe_Level, 2, [&] { seen.push_back(-2); });
    first.set(MUIA_Probe_Level, 2);
    first.set(MUIA_Probe_Level, 2);
    first.set_quietly(MUIA_Probe_Level, 3);
    EXPECT_THAT(seen, ElementsAre(2, -2, 2, -2));

    // The two objects now forward to each other, so a set that always passed its value on would
    // never return.
    first.forward(MUIA_Probe_Level, second, MUIA_Probe_Level);
    second.forward(MUIA_Probe_Level, first, MUIA_Probe_Level);
    // Both attributes come in one `set` call, level first. The callback on the level already sees
    // the name, so the values of a call are stored before its notifications run.
    second.on(MUIA_Probe_Level, [&] { EXPECT_EQ(first.get(MUIA_Probe_Name), "already set"); });
    first.set(MUIA_Probe_Level(9), MUIA_Probe_Name("already set"));
    EXPECT_EQ(second.get(MUIA_Probe_Level), 9);
}

// The four level callbacks run in the order they were added: the first takes the second off, the
// third destroys the object, and the fourth must then not run. The dispatch therefore may not
// touch the object or its callback list after a callback without checking that they still exist.
TEST(Object, ACallbackMayRemoveOthersOrDestroyItsObject) {
    auto object = mui::make<Probe>();
    mui::NotifyId removed{};
    // `removed` is captured by reference, as its id is known only after the next registration.
    object->on(MUIA_Probe_Level, [&] { object->off(removed); });
    removed = object->on(MUIA_Probe_Level, [] { ADD_FAILURE(); });
    object->on(MUIA_Probe_Level, [&] { object.reset(); });
    object->on(MUIA_Probe_Level, [] { ADD_FAILURE(); });
    // The name is set in the same call as the level, so its notification is still outstanding when
    // the object dies, and must be dropped with it.
    object->on(MUIA_Probe_Name, [] { ADD_FAILURE(); });
    object->set(MUIA_Probe_Level(1), MUIA_Probe_Name("gone"));
    EXPECT_EQ(object, nullptr);
}

// Shares follow the weights, then the limits. With 100 for three equal claims, the spare pixel
// goes to the last: 33, 33, 34. A minimum of 80 turns an even 50 and 50 into 80 and 20. Weight 0
// gets its minimum, 7, not its middle value, 50. Limits win over the room: two minimums of 8
// overflow a room of 10, and two maximums of 9 leave 81 of 99 unused.
TEST(Layout, RoomIsSharedByWeightWithinLimits) {
    // In the case that gives 10, 45, 45, an even share is 33, under the second claim's minimum of
    // 40. The first claim's cap of 10 frees room, though, and 90 split in two is 45 each. Holding
    // the second at 40 before sharing out what the cap frees would give 10, 40, 50.
    constexpr mui::Extent any{0, 0, MUI_MAXMAX};
    const struct {
        int room;
        std::vector<mui::Claim> claims;
        std::vector<int> lengths;
    } cases[] = {
        {450, {{any, 100}, {any, 350}}, {100, 350}},
        {100, {{any, 1}, {any, 1}, {any, 1}}, {33, 33, 34}},
        {100, {{{80, 80, 500}, 100}, {any, 100}}, {80, 20}},
        {100, {{{0, 0, 10}, 100}, {{40, 40, 500}, 100}, {any, 100}}, {10, 45, 45}},
        {100, {{{7, 50, 500}, 0}, {any, 100}}, {7, 93}},
        {10, {{{8, 8, 9}, 100}, {{8, 8, 9}, 100}}, {8, 8}},
        {99, {{{8, 8, 9}, 100}, {{8, 8, 9}, 100}}, {9, 9}},
    };
    for (const auto& [room, claims, lengths] : cases)
        EXPECT_EQ(mui::share_room(room, claims), lengths);
}

/// The layout engine's lengths, checked to the pixel on an unscaled desktop; `ScaledObjects` checks them scaled.
struct Objects : UiTest {
    // The options are a parameter so that a derived fixture can replace them as a whole.
    explicit Objects(UiOptions options = {.pinned = true}) : UiTest(options) {}
    Probe* left = nullptr;
    Probe* right = nullptr;
};

// Follows the order of life cycle calls in the diaries. A hidden child is set up with its window
// but neither shown nor drawn, and the visible one has the full width of 204 to itself.
TEST_F(Objects, LiveThroughTheirCycle) {
    mui::Group* row = show(mui::hgroup(probe(left), probe(right, MUIA_ShowMe(false))), {204, 40});
    EXPECT_EQ(left->take_diary(), "setup show draw");
    EXPECT_EQ(right->take_diary(), "setup");

    left->redraw(MADF_DRAWUPDATE);
    right->redraw();
    EXPECT_EQ(left->take_diary(), "update");

    row->window()->set(MUIA_Window_ActiveObject, left);
    {
        // Holds the layout back until the end of the scope. Showing `right` and changing the order
        // then cost one layout, and `right` is still not shown inside the scope.
        const mui::GroupChange change(*row);
        right->set(MUIA_ShowMe, true);
        row->call(MUIM_Group_Sort, {right, nullptr, left});
        EXPECT_FALSE(right->is_shown());
    }
    // The two share 204 less the spacing of 4, so each is 100 wide, and `left`, now second, starts
    // at 100 + 4.
    EXPECT_EQ(left->box(), Rect(104, 0, 100, 40));
    // Asks for a second layout before anything has been drawn. Each layout adds a hide and a show
    // to the diary, but `settle()` draws once, after both.
    left->relayout();
    settle();
    EXPECT_EQ(left->take_diary(), "active hide show hide show draw") << "two layouts are drawn once";

    right->take_diary();
    // The removed child must still accept attributes while it has no parent. `left` gets the whole
    // width back at once, without a `settle()`. `right` is not used after this.
    row->remove(*right)->set(MUIA_ShowMe, false);
    EXPECT_EQ(left->box().width, 204);
    left->take_diary();
    row->window()->set(MUIA_Window_Open, false);
    EXPECT_EQ(left->take_diary(), "inactive hide cleanup");
}

TEST_F(Objects, PagesShowOneChildOverAnInheritedBackground) {
    mui::PenSpec green{0x00AA00};
    mui::Group* book = show(mui::pages(MUIA_Background(&green), probe(left, MUIA_Probe_Name("first")),
                                       probe(right, MUIA_Probe_Name("second"))),
                            {200, 60});
    EXPECT_EQ(screen_text(), "first");
    // The group holds the pen by address, so a colour changed here shows when the next page is
    // drawn, without setting the attribute again. `right` has no background of its own and takes
    // the group's.
    green.color = 0x00BB00;
    book->set(MUIA_Group_ActivePage, 1);
    EXPECT_EQ(screen_text(), "second");
    EXPECT_EQ(pixel(right), 0x00BB00U);
}

TEST_F(Objects, DrawingIsClippedToTheObjectEvenInsideAnothersDrawing) {
    show(mui::hgroup(MUIA_Group_Spacing(0), probe(left), probe(right)), {200, 40});
    // Setting the name redraws `right` in the middle of `left`'s drawing. The clip must be back on
    // `left` afterwards: the oversized fill would otherwise wipe out "nested" and colour more than
    // the 100 by 40 pixels that are counted.
    left->on_draw = [&] {
        right->set(MUIA_Probe_Name, "nested");
        FillPixelArray(left->rast_port(), {0, 0, 999, 999}, 0xFF0000);
    };
    left->redraw();
    EXPECT_TRUE(shows("nested"));
    EXPECT_EQ(count_pixels(left->window()->box(), 0xFF0000), 100 * 40);
}

/// Paints its inner box in one colour, and notes what was there when it began.
class Tile : public mui::Area {
public:
    static constexpr Rgb color = 0x3366CC;

    // With `says_so` the tile declares that it covers its inner box, so nothing need be filled
    // beneath it. Otherwise it leaves that unsaid, and the background is filled first. Its own
    // painting is the same either way.
    explicit Tile(bool says_so) {
        if (says_so)
            paint_all_of_inner_box();
        else
            paint_own_background();
    }

    // One value for each pixel of the inner box, row after row, replaced on every draw.
    std::vector<uint32_t> found;

protected:
    void ask_min_max(mui::MinMax& size) override {
        size.width.add(40, 40, MUI_MAXMAX);
        size.height.add(30, 30, MUI_MAXMAX);
    }

    // The order matters: `Area::draw` runs first, so that any background it fills is there to be
    // read, and the tile's own colour comes last, or `found` would hold nothing else.
    void draw(mui::DrawKind kind) override {
        Area::draw(kind);
        const Rect inside = inner_box();
        found.assign(static_cast<size_t>(inside.width * inside.height), 0);
        ReadPixelArray(rast_port(), inside, found);
        FillPixelArray(rast_port(), inside, color);
    }
};

// Two tiles that differ in what they declare must end up with equal pixels, though the group's
// green is filled beneath just one of them. Each tile is 100 wide: 208 less the group's two
// margins of 2 and the spacing of 4, halved.
TEST_F(Objects, NothingIsFilledBeneathWhatCoversItsInsideAndThePixelsStayTheSame) {
    constexpr Rgb green = 0x00AA00;
    mui::PenSpec background{green};
    Tile* covering = nullptr;
    Tile* plain = nullptr;
    show(mui::hgroup(MUIA_Background(&background), MUIA_Group_Spacing(4), MUIA_InnerSpacing(2),
                     mui::with(std::make_unique<Tile>(true), mui::keep(covering), MUIA_InnerSpacing(3)),
                     mui::with(std::make_unique<Tile>(false), mui::keep(plain), MUIA_InnerSpacing(3))),
         {208, 40});
    // The top byte of a pixel that was read is masked off, as it is not part of the colour.
    const auto green_in = [&](const std::vector<uint32_t>& pixels) {
        return std::ranges::count_if(pixels, [&](uint32_t pixel) { return (pixel & 0xFFFFFF) == green; });
    };
    // The second round redraws the whole group, since a fill beneath could be skipped on opening
    // and still happen on a later redraw.
    for (const bool again : {false, true}) {
        if (again)
            covering->parent()->redraw();
        EXPECT_EQ(green_in(covering->found), 0) << "filled beneath, again: " << again;
        EXPECT_EQ(green_in(plain->found), std::ssize(plain->found)) << "the group fills beneath the other";

        const Rect first = covering->box();
        const Rect second = plain->box();
        // The buffers below are sized from the first tile and compared as a whole, which means
        // something only for equal boxes.
        ASSERT_EQ(first.size(), second.size());
        std::vector<uint32_t> first_pixels(static_cast<size_t>(first.width * first.height));
        std::vector<uint32_t> second_pixels(first_pixels.size());
        ReadPixelArray(covering->rast_port(), first, first_pixels);
        ReadPixelArray(plain->rast_port(), second, second_pixels);
        EXPECT_EQ(first_pixels, second_pixels);
        const Rect inside = covering->inner_box();
        EXPECT_EQ(count_pixels(box_of(covering), Tile::color), inside.width * inside.height);
        EXPECT_EQ(count_pixels(box_of(covering), green), first.width * first.height - inside.width * inside.height)
            << "the margins are the group's";
    }
}

// A window opens at its contents' preferred size, here 50 by 30, and a resize is held to their
// limits: a height of 2 becomes 10.
TEST_F(Objects, WindowsFollowTheLimitsOfTheirContents) {
    show(probe(left));
    mui::Window* window = left->window();
    EXPECT_EQ(window->box().size(), Size(50, 30));
    resize_window({300, 2});
    EXPECT_EQ(left->box().size(), Size(300, 10));

    // Changing the limits alone tells nobody. The redraw finds the wrong height and asks for a
    // layout from inside the drawing, which has to grow the window to 80. The test of the height
    // ends this, as otherwise each draw would ask for another layout.
    left->limits.height = {80, 80, 80};
    left->on_draw = [&] {
        if (left->box().height != 80)
            left->relayout();
    };
    left->redraw();
    settle();
    EXPECT_EQ(window->box().size(), Size(300, 80));
}

// A new dialog is centred over the window that has the menu strip, or over the one named by
// `MUIA_Window_RefWindow` if given. The boxes are moved off centre first, so that the three
// expected centres differ.
TEST_F(Objects, AWindowOpensOverTheProgramsOwnOrTheOneItServes) {
    Probe* inner = nullptr;
    mui::Window* program = open(mui::make<mui::Window>(mui::make<mui::Menustrip>(), probe(left)));
    program->ChangeWindowBox(Rect(10, 20, 200, 100));
    const auto dialog = [&](auto... attributes) {
        return open(mui::make<mui::Window>(attributes..., probe(inner, MUIA_FixWidth(40), MUIA_FixHeight(20))));
    };
    EXPECT_EQ(dialog()->box().center(), program->box().center());

    mui::Window* served = dialog();
    served->ChangeWindowBox(Rect(300, 200, 100, 60));
    EXPECT_EQ(dialog(MUIA_Window_RefWindow(served))->box().center(), served->box().center());

    // Other dialogs are still open here, but none of them takes the program's place as the one to
    // centre over.
    application().remove(*program);
    EXPECT_EQ(dialog()->box().center(), screen().work_area().center()) << "without the program's own, the screen's";
}

// Titles are listed from back to front. Ownership forms a chain: "Question" belongs to "Settings",
// and "Settings" and "About" to the program. Raising, minimising and closing a window carry along
// those that belong to it.
TEST_F(Objects, ADialogStaysInFrontOfItsOwnerAndGoesWithIt) {
    Probe* inner = nullptr;
    mui::Window* program = open(mui::make<mui::Window>(mui::make<mui::Menustrip>(), MUIA_Window_Title("Program"),
                                                       probe(left, MUIA_FixWidth(300), MUIA_FixHeight(200))));
    const auto dialog = [&](std::string_view title, auto... attributes) {
        return open(mui::make<mui::Window>(MUIA_Window_Title(title), attributes...,
                                           probe(inner, MUIA_FixWidth(60), MUIA_FixHeight(40))));
    };
    mui::Window* settings = dialog("Settings");
    mui::Window* question = dialog("Question", MUIA_Window_RefWindow(settings));
    mui::Window* about = dialog("About");
    // "Question" opened centred on "Settings" at the same size and so hid it. Moved away,
    // "Settings" can be clicked by itself, and starting 10 pixels into the program's window it
    // leaves the strip at 5 free for a click on that.
    settings->ChangeWindowBox(Rect::at(program->box().origin() + Point{10, 10}, settings->box().size()));
    int closes_heard = 0;
    // A dialog closed through its owner must still announce it, and exactly once.
    question->on(MUIA_Window_Open, false, [&] { ++closes_heard; });

    // A click on the program's window, beside the dialogs, gives it the keyboard but leaves them in front of it.
    click(Point{program->box().x + 5, program->box().y + 5});
    EXPECT_TRUE(program->get(MUIA_Window_Activate));
    EXPECT_THAT(window_titles(), ElementsAre("Program", "Settings", "Question", "About"));
    click(Point{settings->box().x + 5, settings->box().y + 5});
    // "Settings" rises above "About" and brings "Question" with it, which stays in front of its
    // owner.
    EXPECT_THAT(window_titles(), ElementsAre("Program", "About", "Settings", "Question"));

    // Minimised, the program takes its dialogs along.
    desktop().windows().front()->set_minimized(true);
    settle();
    EXPECT_TRUE(std::ranges::none_of(desktop().windows(), &host::HeadlessWindow::is_visible));
    EXPECT_EQ(desktop().active_window(), nullptr);
    desktop().windows().front()->activate();
    settle();
    EXPECT_TRUE(std::ranges::all_of(desktop().windows(), &host::HeadlessWindow::is_visible));

    settings->set(MUIA_Window_Open, false);
    EXPECT_FALSE(question->is_open());
    EXPECT_EQ(closes_heard, 1);
    program->set(MUIA_Window_Open, false);
    EXPECT_FALSE(about->is_open());
    EXPECT_THAT(window_titles(), IsEmpty());
}

// The header takes 20 of the 140 rows, which leaves 120 for a pane whose contents are 800 high.
// Scrolled by 360, `left` starts at 20 - 360 = -340 and `right` at 60, so "bottom" is in view.
TEST_F(Objects, ScrolledChildrenAreShiftedAndClipped) {
    Probe* header = nullptr;
    mui::Virtgroup* pane = nullptr;
    show(mui::vgroup(MUIA_Group_Spacing(0), probe(header, MUIA_FixHeight(20), MUIA_Probe_Name("header")),
                     mui::make<mui::Virtgroup>(mui::keep(pane), MUIA_Group_Spacing(0),
                                               probe(left, MUIA_FixHeight(400), MUIA_Probe_Name("top")),
                                               probe(right, MUIA_FixHeight(400), MUIA_Probe_Name("bottom")))),
         {100, 140});
    EXPECT_EQ(screen_text(), "header\ntop");
    pane->set(MUIA_Virtgroup_Top, 360);
    EXPECT_EQ(screen_text(), "header\nbottom");
    EXPECT_EQ(left->box(), Rect(0, -340, 100, 400));

    // The shifted box of `left` runs from -340 to 60 and so lies under the header too. A click
    // there must not reach it, as that part is clipped away by the pane.
    left->listen(IDCMP_MOUSEBUTTONS);
    left->on_event = [](const IntuiMessage& message) {
        EXPECT_FALSE(message.is_button(SELECTDOWN)) << "the click was on the header";
        return mui::EventResult::pass;
    };
    click("header");

    // Scrolling past the end stops where the last row of the contents meets the bottom of the
    // pane: 800 - 120 = 680.
    pane->set(MUIA_Virtgroup_Top, 999);
    EXPECT_EQ(pane->get(MUIA_Virtgroup_Top), pane->get(MUIA_Virtgroup_Height) - 120);
}

/// Shrunk as far as it goes, a scrolled group still shows several lines of its page.
TEST_F(Objects, AScrolledGroupKeepsRoomForSeveralLines) {
    mui::Virtgroup* pane = nullptr;
    show(mui::make<mui::Virtgroup>(mui::keep(pane), probe(left, MUIA_FixHeight(400), MUIA_Probe_Name("page"))),
         {100, 10});
    EXPECT_GE(pane->box().height, 8 * pane->font().height());
    EXPECT_LT(pane->box().height, 400);
}

TEST_F(Objects, PlacesAndDraggedDividersAreSaved) {
    mui::Balance* divider = nullptr;
    // Used twice, to open the window and to open it again after the save. Each call points `left`,
    // `right` and `divider` at new objects, so later checks look at the reopened window.
    const auto open_window = [&] {
        application().set(MUIA_Application_Base, "TEST");
        return open(mui::make<mui::Window>(MUIA_Window_ID("MAIN"), MUIA_Window_Width(MUIV_Window_Width_Screen(25)),
                                           mui::hgroup(MUIA_Group_Spacing(0), probe(left, MUIA_ObjectID("LEFT")),
                                                       mui::make<mui::Balance>(mui::keep(divider)),
                                                       probe(right, MUIA_HorizWeight(200)))));
    };
    mui::Window* window = open_window();
    EXPECT_EQ(window->box().width, 320);
    resize_window({305, 77});
    // Grabbed 2 pixels in and pulled far past the edge, the divider stops when `right` is at its
    // minimum of 10. `left` then has 305 - 5 - 10 = 290, with 5 for the divider, and pulling back
    // by 53 leaves it 237.
    drag(divider, point_in(divider, 2 + 900, 5));
    EXPECT_EQ(right->box().width, 10);
    drag(divider, point_in(divider, 2 - 53, 5));
    EXPECT_EQ(left->box().width, 237);

    const Rect place = window->box();
    // Saved while the window is still open, so that its box and the divider's position are there
    // to be written.
    application().call(MUIM_Application_Save);
    application().remove(*window);
    ASSERT_TRUE(file_exists("ENVARC:TEST.layout"));
    EXPECT_EQ(open_window()->box(), place);
    EXPECT_EQ(left->box().width, 237);
}

TEST_F(Objects, TheListFollowsItsEndUntilScrolledAway) {
    mui::List* list = nullptr;
    show(mui::make<mui::Listview>(mui::make<mui::List>(mui::keep(list), MUIA_Frame(MUIV_Frame_ReadList))), {300, 130});
    for (int line = 0; line < 30; ++line)
        list->call(MUIM_List_InsertSingle, "The quick brown fox, line " + std::to_string(line));
    EXPECT_TRUE(shows("line 29"));
    screenshot("list");

    // Scrolling up lets go of the end, so the line inserted next must not move the view. Dragging
    // the scroll bar far below its track takes the view to the end again.
    wheel(list, -4);
    list->call(MUIM_List_InsertSingle, "newest");
    EXPECT_TRUE(shows("line 13"));
    drag(point_in(list, 295, 45), point_in(list, 295, 400));
    EXPECT_TRUE(shows("newest"));
}

// Nothing that is queued shows before `settle()`. 1 comes out before 2, though its call stands
// later, because 2 is returned by a pushed method, which itself waits for the input call. What was
// pushed to an object goes when the object does.
TEST_F(Objects, PushedMethodsAndReturnIdsWaitForTheInputCall) {
    auto doomed = mui::make<Probe>();
    application().push([&] { application().call(MUIM_Application_ReturnID, 2); });
    doomed->push([] { ADD_FAILURE(); });
    doomed.reset();
    application().call(MUIM_Application_ReturnID, 1);
    EXPECT_THAT(take_return_ids(), IsEmpty());
    settle();
    EXPECT_THAT(take_return_ids(), ElementsAre(1, 2));
}

TEST_F(Objects, TimersRepeatAndWakeAWaitingLoop) {
    int ticks = 0;
    auto timer = std::make_unique<mui::Timer>();
    // The callback destroys its own timer on the fifth tick, so the timer must survive being
    // deleted while it is calling.
    timer->start(100ms, [&] {
        if (++ticks == 5)
            timer.reset();
    });
    // Ticks fall at 100, 200 and 300 ms, and the remaining 50 ms count towards the fourth.
    advance(350ms);
    EXPECT_EQ(ticks, 3);

    SignalMask signals = 0;
    application().call(MUIM_Application_NewInput, signals);
    // Moves the clock to 400 ms while the loop is in `Wait`, just when the fourth tick is due. If
    // a due timer did not signal the loop, `Wait` would not return.
    meanwhile([&] { clock().advance(50ms); });
    Wait(signals);
    // Long enough for many more ticks, so a count of 5 and no next due time show that the timer is
    // really gone.
    advance(1s);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(mui::Timer::next_due(), std::nullopt);
}

struct ScaledObjects : Objects {
    ScaledObjects() : Objects({.scale_percent = 200}) {}
};

// Every length given in the tree is doubled: the margin of 5 to 10, the width of 20 to 40, the
// default spacing of 4 to 8 and the window to 200 by 80. `right` thus runs from 58 to 190 across
// and from 10 to 70 down.
TEST_F(ScaledObjects, FontAndLengthsFollowTheScale) {
    show(mui::hgroup(MUIA_InnerSpacing(5), probe(left, MUIA_FixWidth(20)), probe(right)), {100, 40});
    EXPECT_EQ(left->font().height(), 26);
    EXPECT_EQ(right->box(), Rect::from_edges(10 + 40 + 8, 10, 190, 70));
}

using Notes = UiTest;

/// The program's notes have as much room above their button as below it, and the button is as tall as the program's
/// own buttons: two lines of the font and a little.
TEST_F(Notes, HaveEvenMarginsAndAFullHeightButton) {
    // The note's layout is measured from pixels: starting beside the label, the scan goes up and
    // down while the colour stays that of the button's inside. The text above and the note's lower
    // edge bound it, in case no frame is met.
    application().call(MUIM_Application_OpenConfigWindow);
    settle();
    const Rect note = desktop().windows().back()->box();
    const Rect text = locate("settings.").box;
    const Rect label = locate("OK").box;
    // The button's frame, found from inside it, beside its label.
    const int x = label.x - 2;
    const Rgb inside = pixel(Point{x, label.center().y});
    int top = label.center().y;
    while (top > text.bottom() && pixel(Point{x, top - 1}) == inside)
        --top;
    int bottom = label.center().y;
    while (bottom < note.bottom() && pixel(Point{x, bottom + 1}) == inside)
        ++bottom;
    // `top` and `bottom` are both rows inside the button, hence the added 1.
    EXPECT_GE(bottom - top + 1, 2 * screen().font().height() + scaled(8));
    EXPECT_NEAR(top - text.bottom(), note.bottom() - bottom, scaled(4));
}

} // namespace

/// A screen of 1280x860 at each scale, under a window manager whose frame, and the menu bar of a window with menus,
/// lie outside the window's box.
struct SmallScreen : UiTest, testing::WithParamInterface<int> {
    // The frame and the menu bar are scaled by the screen, so they are set in the body, once the
    // base has been constructed with the scale.
    SmallScreen() : UiTest({.screen_size = {1280, 860}, .scale_percent = GetParam(), .pinned = true}) {
        desktop().frame = frame();
        desktop().menu_bar_height = menu_bar();
    }

    // The origin holds the left and top borders, but the size holds the sums of both sides: 5 + 5
    // across, and the title's height plus 5 down.
    static Rect frame() { return {5, screen().scaled(24), 10, screen().scaled(24) + 5}; }
    static int menu_bar() { return screen().scaled(22); }

    /// Whether the window, frame and menu bar included, lies inside the work area.
    static bool whole_on_screen(const mui::Window& window, bool has_menus) {
        // At 100%, a box of 800x500 at (100, 200) with menus grows by 24 + 22 = 46 above, 5 below
        // and 5 on each side, to 810x551 at (95, 154).
        const Rect box = window.box();
        const int above = frame().y + (has_menus ? menu_bar() : 0);
        const Rect outer{box.x - frame().x, box.y - above, box.width + frame().width,
                         box.height + frame().height + (has_menus ? menu_bar() : 0)};
        return screen().work_area().contains(outer);
    }
};

TEST_P(SmallScreen, EveryWindowOpensWholeInsideTheWorkArea) {
    MenuStripItems menus;
    // Attributes are moved on because the children among them are held by pointers that cannot be
    // copied.
    const auto program = [&](auto&&... attributes) {
        return mui::make<mui::Window>(menu_build_strip({}, menus), std::move(attributes)...);
    };
    const auto dialog = [](auto&&... attributes) { return mui::make<mui::Window>(std::move(attributes)...); };
    // The full screen height leaves no room for the frame, even at 100%. At higher scales the
    // fixed height grows beyond the screen itself.
    const auto tall = [] { return mui::make<Probe>(MUIA_FixWidth(300), MUIA_FixHeight(screen().height())); };
    struct Case {
        const char* what;
        std::unique_ptr<mui::Window> window;
        bool has_menus;
    };
    Case cases[] = {
        {"a first size of a share of the screen",
         program(MUIA_Window_Width({.percent_of_screen = 90}), MUIA_Window_Height({.percent_of_screen = 90}),
                 mui::make<Probe>()),
         true},
        {"a first size of the whole screen",
         program(MUIA_Window_Width({.percent_of_screen = 100}), MUIA_Window_Height({.percent_of_screen = 100}),
                 mui::make<Probe>()),
         true},
        {"contents taller than the screen", program(tall()), true},
        {"a fixed dialog taller than the screen", dialog(MUIA_Window_SizeGadget(false), tall()), false},
        {"a dialog of a size of its own",
         dialog(MUIA_Window_Width({.pixels = 1200}), MUIA_Window_Height({.pixels = 780}), mui::make<Probe>()), false},
    };
    for (Case& entry : cases) {
        mui::Window* window = open(std::move(entry.window));
        EXPECT_TRUE(whole_on_screen(*window, entry.has_menus))
            << entry.what << ": " << testing::PrintToString(window->box());
        // Removed before the next case, so that a dialog is not placed relative to the window of
        // an earlier one.
        application().remove(*window);
    }
}

/// A window's place is kept with the scale and the work area that it was taken on. On this screen, whose pixels stay
/// whatever the scale, a place kept at 150% comes back at 100% in the pixels it was kept in, and the other way round:
/// the window covers as much of the screen as it did. One kept on a smaller screen at another scale, as a denser
/// monitor at a higher scale gives, covers the same share of this one; one kept without its work area, as an older
/// version kept it, is taken as it stands. Whatever does not fit is cut to the room.
TEST_P(SmallScreen, AKeptPlaceCoversTheSameShareOfTheScreenAtAnyScale) {
    const int scale = GetParam();
    // Differs from the scale under test at each of the three: 100 and 200 are paired with 150, and
    // 150 with 100.
    const int other = scale == 150 ? 100 : 150;
    struct Case {
        const char* what;
        std::string kept;        ///< The numbers after the window's name.
        std::optional<Rect> box; ///< None: the whole room.
    };
    // The numbers are x, y, width, height, scale and the work area's width and height. A place of
    // 400x250 at (50, 100) on 640x430 doubles to 800x500 at (100, 200) here. In the last case the
    // scale is the same, so the pixels are kept although the screen was larger: 2000x1500 is not
    // halved to 1000x750 but cut to the room.
    const Case cases[] = {
        {"the whole screen, kept at 150%", "0 0 1280 860 150 1280 860", std::nullopt},
        {"a part of it, kept at another scale", format_text("100 200 800 500 %ld 1280 860", other),
         Rect{100, 200, 800, 500}},
        {"kept at another scale on a screen of half the size", format_text("50 100 400 250 %ld 640 430", other),
         Rect{100, 200, 800, 500}},
        {"kept without its work area", format_text("100 200 800 500 %ld", other), Rect{100, 200, 800, 500}},
        {"kept at this scale on a larger screen", format_text("0 0 2000 1500 %ld 2560 1720", scale), std::nullopt},
    };
    std::string layout;
    for (size_t index = 0; index < std::size(cases); ++index)
        layout += format_text("window.W%ld %s\n", index, cases[index].kept);
    // The file is written and the base named before the first window opens, since each window
    // takes its place from it on opening.
    ASSERT_TRUE(write_file("ENVARC:SMALL.layout", bytes_of(layout)));
    application().set(MUIA_Application_Base, "SMALL");
    MenuStripItems menus;
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& entry = cases[index];
        // These windows stay open, as the save below writes their places.
        mui::Window* window = open(mui::make<mui::Window>(
            menu_build_strip({}, menus), MUIA_Window_ID(format_text("W%ld", index)), mui::make<Probe>()));
        EXPECT_EQ(window->box(), entry.box.value_or(window->room())) << entry.what << " at " << scale << "%";
        EXPECT_TRUE(whole_on_screen(*window, true)) << entry.what << " at " << scale << "%";
    }

    // Each is kept anew with this scale and this work area.
    application().call(MUIM_Application_Save);
    const std::optional<Bytes> saved = read_file("ENVARC:SMALL.layout", 4096);
    ASSERT_TRUE(saved);
    // W1 was read with the other scale, so finding it with this one shows that the line was
    // written anew and that its box came through unchanged.
    EXPECT_THAT(std::string(saved->begin(), saved->end()),
                testing::HasSubstr(format_text("window.W1 100 200 800 500 %ld 1280 860\n", scale)));
}

INSTANTIATE_TEST_SUITE_P(Scales, SmallScreen, testing::Values(100, 150, 200));
