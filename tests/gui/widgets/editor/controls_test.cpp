/*
 * Drives the editor, button, tick box and scrolling widgets with simulated mouse and keyboard
 * input and checks what they draw and report. A test shows a widget in a window, acts on it by its
 * visible text or by a point in its box, and then looks at text positions, pixel colours,
 * attributes or the values that a recorder has gathered. The small builders for labelled fields
 * and chip rows serve both the single tests and the gallery, which draws many variants at once in
 * the light and the dark theme. Recorders are attached before the input whose reports they are to
 * gather.
 */
#include "gui/widgets/editor/tick_box.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/widgets/scroll/balance_bar.h"
#include "gui/widgets/scroll/scroll_bar.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "platform/desktop/mui/text.h"
#include "widget_test.h"

#include <functional>
#include <set>

namespace {

using ControlsTest = WidgetTest;

// The label goes in twice, as the group's label and as the editor's placeholder. Further arguments
// are placed before the editor, so a test can add attributes to the group but not to the editor.
template <typename... Arguments>
std::unique_ptr<InputGroup> labelled_field(std::string_view label, std::string_view text, Arguments&&... arguments) {
    return mui::make<InputGroup>(MUIA_InputGroup_Style(FieldStyle::plain), MUIA_InputGroup_Margin(16),
                                 MUIA_InputGroup_VMargin(8), MUIA_InputGroup_Label(label),
                                 std::forward<Arguments>(arguments)...,
                                 mui::make<TextEdit>(MUIA_InputGroup_Style(FieldStyle::plain),
                                                     MUIA_TextEdit_Placeholder(label), MUIA_String_Contents(text)));
}

// Ids count up from 1 in the order of the names, so the values of MUIA_InputGroup_RemovedToken can
// be read back as names. The editor is added after the group is made, because its key target is
// the group's own address.
std::unique_ptr<InputGroup> recipients(std::initializer_list<const char*> names) {
    auto group = mui::make<InputGroup>(MUIA_InputGroup_Tokens(true));
    group->add(mui::make<TextEdit>(MUIA_InputGroup_Style(FieldStyle::plain), MUIA_TextEdit_Placeholder("Search"),
                                   MUIA_TextEdit_KeyTarget(group.get())));
    int32_t id = 0;
    for (const char* name : names) {
        ++id;
        group->call(MUIM_InputGroup_AddToken, id, id, name, false);
    }
    return group;
}

// The ids follow the names: Alice 1, Bob 2, Carol 3, Dave 4. The expected removals 2, 4, 1 are
// therefore Bob, Dave and Alice, and Carol is left over, drawn as selected.
TEST_F(ControlsTest, ChipsWrapAndAreRemovedByMouseAndKeys) {
    // Two rows, the field behind the last chip: a third would scroll the first away.
    auto* group = show_on_page(recipients({"Alice", "Bob", "Carol", "Dave"}), 280);
    const auto removed = record(group, MUIA_InputGroup_RemovedToken);
    EXPECT_GT(locate("Dave").box.y, locate("Alice").box.y);
    EXPECT_FALSE(shows("Search"));

    // The point lies 20 units left of the name's text and 5 below its top, so it hits the chip
    // beside the name and not the name itself.
    click(locate("Bob").box.origin() + Point{-scaled(20), scaled(5)});
    press_key(RAWKEY_BACKSPACE);
    EXPECT_EQ(locate("Dave").color, draw_color(Slot::selection_text));
    press_key(RAWKEY_BACKSPACE);
    click("Alice");
    press_key(RAWKEY_DEL);
    EXPECT_THAT(*removed, ElementsAre(2, 4, 1));
    EXPECT_EQ(locate("Carol").color, draw_color(Slot::selection_text));

    // A refill with no token added between its begin and its end leaves the group without chips,
    // and so the placeholder can show again.
    group->call(MUIM_InputGroup_BeginTokens);
    group->call(MUIM_InputGroup_EndTokens);
    click(point_in(group, scaled(20), scaled(200)));
    EXPECT_TRUE(shows("Search"));
    // One row of a chip's height, which follows the font, within the group's margins, which follow the desktop.
    EXPECT_EQ(group->box().height, font_scaled(32) + 2 * scaled(6));
}

TEST_F(ControlsTest, AnEmptyChipRowsSearchBoxKeepsItsMarginOnBothSides) {
    // The two margins are measured along the middle line, from each edge of the group inwards to
    // the first pixel in the field's background colour.
    auto group = recipients({});
    group->set(MUIA_InputGroup_Margin, 10);
    group->set(MUIA_InputGroup_VMargin, 8);
    auto* shown = show_on_page(std::move(group), 300);
    const Rect box = box_of(shown);
    const int middle = box.center().y;
    const auto is_box = [&](int x) { return pixel(Point{x, middle}) == draw_color(Slot::field_bg); };
    int left = box.x;
    while (left < box.right() && !is_box(left))
        ++left;
    int right = box.right();
    while (right > left && !is_box(right))
        --right;
    EXPECT_GE(left - box.x, 8);
    // The right edge lies one past the last pixel, while the scan stops on a pixel of the box.
    // With a margin of 10 on both sides the left distance is 10 and the right one 11, hence the
    // tolerance of 1.
    EXPECT_NEAR(box.right() - right, left - box.x, 1);
}

/// A chip is as wide as its name needs, within two thirds of a wide row and within the row of a narrow one.
TEST_F(ControlsTest, ChipsShowNamesWholeWhereThereIsRoom) {
    const std::string_view long_name = "Maximiliane Alexandra von Hohenberg-Lindqvist";
    // At both widths the two short names must share a row. The long one, added as id 3 after ids 1
    // and 2, must be cut at both.
    for (const int width : {320, 480}) {
        auto* group = show_on_page(recipients({"Elena Petrova", "Priya Raman"}), width);
        EXPECT_TRUE(shows("Elena Petrova")) << width;
        EXPECT_TRUE(shows("Priya Raman")) << width;
        EXPECT_EQ(locate("Priya Raman").box.y, locate("Elena Petrova").box.y) << "both fit in one row at " << width;
        group->call(MUIM_InputGroup_AddToken, 3, 3, long_name, false);
        EXPECT_FALSE(shows(long_name)) << width;
        // Two thirds of the row are 213 units at a width of 320 and 320 units at 480; 8 more units
        // are allowed. The search is for the first word, as the whole name is not drawn.
        EXPECT_LE(locate("Maximiliane").box.right(), box_of(group).x + scaled(width) * 2 / 3 + scaled(8)) << width;
    }
    auto* narrow = show_on_page(recipients({"Elena Petrova"}), 120);
    EXPECT_LE(locate("Elena").box.right(), box_of(narrow).right()) << "within a narrow row";
}

/// Rows that no longer fit scroll away whole: the field shows whole rows, the last one with the typing, and no chip is
/// drawn above it, over the title.
TEST_F(ControlsTest, ChipRowsThatOverflowScrollByWholeRows) {
    auto field = recipients({});
    // The plain pointer is taken before the group is moved into the window's tree, which owns it
    // from then on.
    InputGroup* group = field.get();
    show(mui::vgroup(mui::make<mui::Text>(MUIA_Text_Contents("Forward to")), std::move(field),
                     mui::make<mui::Rectangle>()),
         {250, 300});
    const std::vector<std::string> names = {"Hiker 1", "Hiker 2", "Hiker 3", "Hiker 4",
                                            "Hiker 5", "Hiker 6", "Hiker 7", "Hiker 8"};
    const int row_step = font_scaled(32) + font_scaled(8); // a chip and the gap below it, which follow the font
    // Chips are added one at a time and everything is checked after each, so the steps from one
    // row to two and from there to scrolling are all covered.
    for (size_t added = 0; added < names.size(); ++added) {
        const auto id = static_cast<int32_t>(added + 1);
        group->call(MUIM_InputGroup_AddToken, id, id, names[added], false);
        SCOPED_TRACE(names[added]);
        const Rect field_box = box_of(group);
        // With font and desktop at 100 percent, two rows need 12 + 32 + 8 + 32 = 84 units and
        // three would need 124, so the limit of 104 allows two rows at most.
        EXPECT_LE(field_box.height, scaled(104));
        // A field of n rows is 12 units of margin, n chips and n - 1 gaps high. Taking off the
        // margin and adding one gap gives n whole steps: one row is 44 high, and 44 - 12 + 8 = 40,
        // which is one step.
        EXPECT_EQ((field_box.height - scaled(12) + font_scaled(8)) % row_step, 0) << "whole rows";
        EXPECT_TRUE(shows("Forward to"));
        std::set<int> rows;
        // Stays true while every chip so far was hidden. After the first visible chip it turns
        // false, and a hidden chip from there on fails the check: hidden, hidden, shown passes,
        // while shown, hidden does not.
        bool hidden_before = true;
        for (size_t index = 0; index <= added; ++index) {
            const bool shown = shows_in(field_box, names[index]);
            EXPECT_TRUE(shown || hidden_before) << names[index] << ": only the first rows scroll away";
            hidden_before = hidden_before && !shown;
            // This looks in the whole window and not just in the field's box. A chip that was
            // drawn over the title is found here too, and the position checks below then report
            // it.
            if (!shows(names[index]))
                continue;
            const Rect text = locate(names[index]).box;
            EXPECT_GE(text.y, field_box.y) << names[index] << " is drawn above the field";
            EXPECT_LE(text.bottom(), field_box.bottom()) << names[index];
            // Chips of one row share the same text position, so the number of different values is
            // the number of visible rows.
            rows.insert(text.y);
        }
        EXPECT_TRUE(shows_in(field_box, names[added])) << "the newest chip, on the last row";
        EXPECT_LE(rows.size(), 2u);
        if (rows.size() == 2) {
            EXPECT_EQ(*rows.rbegin() - *rows.begin(), row_step);
        }
    }
    EXPECT_FALSE(shows(names.front())) << "the rows overflowed";
}

// The field starts empty and without the focus, so its label lies at rest in the box. That
// position is the measure for the rise and for the return.
TEST_F(ControlsTest, AFloatingLabelRisesAndAnEditEndsTheError) {
    auto* group = show_on_page(labelled_field("Name", "", MUIA_InputGroup_FloatingLabel(true)));
    const int rest = locate("Name").box.y;
    group->set(MUIA_InputGroup_ErrorFrame, true);
    EXPECT_EQ(locate("Name").color, 0xD14E4Eu);
    click("Name");
    // The label moves over a short time, and the clock has to be moved past it before the position
    // is read.
    advance(200ms);
    EXPECT_LT(locate("Name").box.y, rest - 13);
    type("x");
    // One typed letter ends the error, and the label takes the link colour instead of the error
    // red.
    EXPECT_EQ(locate("Name").color, draw_color(Slot::link));
    // The letter must go before the focus does: the label is expected back at rest only in a field
    // that is empty again.
    press_key(RAWKEY_BACKSPACE);
    click(point_in(group, 20, 200));
    advance(200ms);
    EXPECT_EQ(locate("Name").box.y, rest);
    // No timer may be left once the label has come to rest, or the program would keep waking up
    // for a finished movement.
    EXPECT_FALSE(mui::Timer::next_due());
}

// Four clicks bring three reports. The plain words of the hint give none, while the marked part,
// the picture at the left and the icon's place at the right give one each, in the order of the
// clicks.
TEST_F(ControlsTest, TheHintLinkIconAndPictureTakeClicks) {
    std::string clicks;
    auto* group = show_on_page(labelled_field(
        "Link", "x", MUIA_InputGroup_HintBelow(true), MUIA_InputGroup_HintText("Taken. \x01Try more\x02"),
        MUIA_InputGroup_AvatarSize(26), MUIA_InputGroup_RightIcon(Icon::search),
        MUIA_InputGroup_PhotoHook([&] { clicks += "picture "; }), MUIA_InputGroup_IconHook([&] { clicks += "icon "; }),
        mui::when(MUIA_InputGroup_HintClicked, [&] { clicks += "hint "; })));
    // The icon is taken away before the clicks, and the click on its place at the right edge is
    // still expected to reach the icon hook.
    group->set(MUIA_InputGroup_RightIcon, Icon::none);
    click("Taken");
    click("Try more");
    click(point_in(group, scaled(28), group->box().height / 2));
    click(point_in(group, group->box().width - scaled(28), group->box().height / 2));
    EXPECT_EQ(clicks, "hint picture icon ");
}

/// Fields and buttons on desktops of either scale.
class ScaledControls : public WidgetTest, public testing::WithParamInterface<int> {
protected:
    // The scale comes from the test's parameter, while the screen keeps one size for both. Sizes
    // in these tests therefore go through scaled() wherever they follow the desktop.
    ScaledControls() : WidgetTest({.screen_size = {2560, 1800}, .scale_percent = GetParam()}) {}
};

/// A rounded field that asks for no inset keeps its text clear of the rounded ends, so that neither the editor's
/// square corners poke out of the rounding nor the first letter touches it; a hint below it leaves the box round the
/// text.
TEST_P(ScaledControls, ARoundedFieldHoldsItsTextWithinItsBox) {
    // The group's address is stored in the caller's pointer while it is built, because the
    // finished object goes straight into the window's tree.
    const auto rounded = [](InputGroup*& group, std::string_view text, auto... extra) {
        return mui::make<InputGroup>(mui::keep(group), MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(10),
                                     extra..., mui::make<TextEdit>(MUIA_String_Contents(text)));
    };
    InputGroup* plain = nullptr;
    InputGroup* hinted = nullptr;
    show(mui::vgroup(rounded(plain, "Walk"),
                     rounded(hinted, "Hike", MUIA_InputGroup_HintBelow(true), MUIA_InputGroup_HintText("Too short")),
                     mui::make<mui::Rectangle>()),
         {300, 300});
    EXPECT_TRUE(shows("Too short"));
    const Rgb box = draw_color(Slot::field_bg);
    for (const auto& [group, text] : {std::pair{plain, "Walk"}, std::pair{hinted, "Hike"}}) {
        SCOPED_TRACE(text);
        // The editor is the group's only child, so the first child is the editor's own rectangle.
        const Rect editor = box_of(group->children().front().get());
        // The box begins after the horizontal margin of 16, and the text's distance is measured
        // from there and not from the group's edge.
        const int box_left = box_of(group).x + scaled(16);
        // At the height of the editor's first and last pixel rows the rounding has already cut the
        // box's left edge away. The box colour found there could only come from the editor's
        // square corner.
        EXPECT_NE(pixel(Point{box_left, editor.y}), box) << "the editor pokes out of the rounding";
        EXPECT_NE(pixel(Point{box_left, editor.bottom() - 1}), box) << "the editor pokes out of the rounding";
        // Half of 13 units is 6 pixels at 100 percent and 13 at 200.
        EXPECT_GE(locate(text).box.x - box_left, scaled(13) / 2);
        // The box reaches above and below the text, by half the vertical margin each.
        const int middle = editor.center().x;
        EXPECT_EQ(pixel(Point{middle, editor.y - 1}), box);
        EXPECT_EQ(pixel(Point{middle, editor.bottom()}), box);
        // Half of the vertical margin of 10 belongs to the box, 5 units on each side. One pixel
        // outside the editor is still box, and 10 units below it the box must have ended, also
        // where a hint follows.
        EXPECT_NE(pixel(Point{middle, editor.bottom() + scaled(10)}), box);
    }
}

/// A field whose label floats keeps its text, its label and its placeholder clear of its box's edge too, and its line
/// spans the box.
TEST_P(ScaledControls, AFloatingLabelAndItsTextStandClearOfTheBoxEdge) {
    InputGroup* filled = nullptr;
    show_on_page(mui::make<InputGroup>(mui::keep(filled), MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(14),
                                       MUIA_InputGroup_FloatingLabel(true), MUIA_InputGroup_Label("Card Number"),
                                       mui::make<TextEdit>(MUIA_String_Contents("4242"))),
                 300);
    // Label and text are both measured from the left edge of the box, which lies the margin of 16
    // inside the group.
    const int box_left = box_of(filled).x + scaled(16);
    const Rect label = locate("Card Number").box;
    EXPECT_GE(label.x - box_left, scaled(13) / 2);
    EXPECT_GE(locate("4242").box.x - box_left, scaled(13) / 2);
    // The line below is grey at rest, and reaches the box's left edge.
    const int line_y = box_of(filled->children().front().get()).bottom() - 1 + scaled(13) / 3;
    // The line is looked for below the editor's last pixel row, by a third of 13 units: 4 pixels
    // at 100 percent and 8 at 200. It is read at the very first column of the box, so a line that
    // began at the text instead would fail.
    EXPECT_EQ(pixel(Point{box_left, line_y}), draw_color(Slot::divider));
}

/// The amount after a currency icon in a button's label keeps a little air from it.
TEST_P(ScaledControls, AnAmountStandsApartFromItsStar) {
    // The label is written as two literals because a hex escape takes in every hex digit that
    // follows it. In one literal the digits of 350 would become part of the escape and not of the
    // label.
    show_on_page(make_button_row({"Buy for \x01"
                                  "350"},
                                 MUIA_PanelButton_Wide(true)));
    const Rect amount = locate("350").box;
    const int gap = scaled(2);
    // A strip of a single colour is plain button face. A second colour in the 2 units before the
    // amount would be a part of the icon.
    EXPECT_EQ(count_colors({amount.x - gap, amount.y, gap, amount.height}), 1u) << "the star touches the amount";
    // The star is there, just before the gap.
    EXPECT_GT(count_colors({amount.x - gap - scaled(6), amount.y, scaled(6), amount.height}), 1u);
}

// Runs each of the parameterized tests above at 100 and at 200 percent.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledControls, testing::Values(100, 200));

/// However narrow its window is made, a field is as wide as its label, so that the label is never cut in a word.
TEST_F(ControlsTest, AFieldKeepsRoomForItsWholeLabel) {
    // The page asks for a width of 40, which is less than the picture's 48 alone. The field must
    // come out wider than it was asked to be, with room for the picture and the whole label side
    // by side.
    auto* group = show_on_page(labelled_field("Date (DD.MM.YYYY)", "30.12.2026", MUIA_InputGroup_AvatarSize(48)), 40);
    EXPECT_TRUE(shows_in(group, "Date (DD.MM.YYYY)"));
    EXPECT_GE(box_of(group).width, 48 + locate("Date (DD.MM.YYYY)").box.width);
}

TEST_F(ControlsTest, ThePictureOfALongNameHasTheInitialsOfItsFirstAndLastWords) {
    // The first word gives A and the last one E. AS would be the result if the name were cut after
    // Society before its last word is looked for.
    const std::string title = "A Very Long Group Name For The Mountain Hiking And Climbing Society Of Northern Europe";
    show_on_page(
        labelled_field("Group name", title, MUIA_InputGroup_AvatarSize(48), MUIA_InputGroup_AvatarName(title)));
    EXPECT_TRUE(shows("AE"));
    EXPECT_FALSE(shows("AS"));
}

TEST_F(ControlsTest, ButtonsReportClicksAndRightClicks) {
    // The disabled mask has one bit for each button, counted from the first: 2 is bit 1 and greys
    // Off. The left count of 1 puts Add at the left edge and the others at the right. Of the five
    // labels only four are shown.
    auto* row = show_on_page(make_button_row({"Add", "Off", "Send", "Cancel", "Fifth"}, MUIA_PanelButton_LeftCount(1),
                                             MUIA_PanelButton_DisabledMask(2), MUIA_PanelButton_ContextClicks(3)));
    const auto values = record(row, MUIA_PanelButton_Value);
    EXPECT_FALSE(shows("Fifth"));
    EXPECT_LT(locate("Add").box.x, box_of(row).x + scaled(25));
    EXPECT_GT(locate("Cancel").box.right(), box_of(row).right() - scaled(25));
    for (const char* label : {"Add", "Off", "Cancel", "Cancel"})
        click(label);
    right_click("Send");
    right_click("Add");
    // Values are positions in the row: Add is 0 and Cancel 3. The click on the greyed Off is
    // missing, the second click on Cancel is reported although the value is the same, and right
    // clicks add nothing here.
    EXPECT_THAT(*values, ElementsAre(0, 3, 3));
    EXPECT_EQ(row->get(MUIA_PanelButton_ContextClicks), 1);
}

TEST_F(ControlsTest, TheKeyboardGoesFromButtonToButtonAndPressesThem) {
    TextEdit* field = nullptr;
    PanelButton* row = nullptr;
    show(mui::vgroup(mui::make<TextEdit>(mui::keep(field), MUIA_CycleChain(true)),
                     make_button_row({"Save", "Off", "Send", "Cancel"}, mui::keep(row),
                                     MUIA_PanelButton_DisabledMask(2), MUIA_PanelButton_Default(0)),
                     mui::make<mui::Rectangle>()),
         {400, 300});
    const auto values = record(row, MUIA_PanelButton_Value);
    // Looks for the accent colour from just left of the label outwards, over fewer than 16 units,
    // so that the ring of a neighbouring button is not taken for this one's.
    const auto focus_is_on = [&](const char* label) {
        const FoundText text = locate(label);
        // The ring runs along the button's left edge, a little before its label.
        for (int x = text.box.x - 1; x > text.box.x - scaled(16); --x) {
            if (pixel(Point{x, text.box.center().y}) == draw_color(Slot::accent_in))
                return true;
        }
        return false;
    };
    // The window needs an active object first: the Return below has to arrive at the field, and
    // Tab goes on from there.
    field->window()->set(MUIA_Window_ActiveObject, field);
    press_key(RAWKEY_RETURN); // the field takes no Return of its own: the default button does
    EXPECT_THAT(*values, ElementsAre(0));
    EXPECT_FALSE(focus_is_on("Save"));

    press_key(RAWKEY_TAB);
    EXPECT_TRUE(focus_is_on("Save"));
    press_key(RAWKEY_TAB); // past the greyed button
    EXPECT_TRUE(focus_is_on("Send"));
    EXPECT_FALSE(focus_is_on("Save"));
    press_key(RAWKEY_SPACE);
    press_key(RAWKEY_RIGHT);
    press_key(RAWKEY_RETURN); // the focused button, not the default one
    press_key(RAWKEY_RIGHT);  // stays on the last one
    EXPECT_TRUE(focus_is_on("Cancel"));
    press_key(RAWKEY_TAB); // on round to the field
    EXPECT_EQ(field->window()->get(MUIA_Window_ActiveObject), field);
    EXPECT_FALSE(focus_is_on("Cancel"));
    press_key(RAWKEY_TAB, shift); // backwards into the row at its last button
    EXPECT_TRUE(focus_is_on("Cancel"));
    press_key(RAWKEY_LEFT);
    press_key(RAWKEY_LEFT);
    press_key(RAWKEY_SPACE);
    // Return in the field presses Save, 0. Space on Send gives 2, and Return after one step to the
    // right gives 3 for Cancel. Backwards into the row, two steps to the left lead from Cancel
    // over Send to Save, past the greyed Off, and Space gives 0 again.
    EXPECT_THAT(*values, ElementsAre(0, 2, 3, 0));
}

TEST_F(ControlsTest, ABarTellsItsIconFromItsBody) {
    std::string clicks;
    auto* bar = show_on_page(mui::make<PanelButton>(
        MUIA_PanelButton_Text("Edit\nmessage"), mui::when(MUIA_PanelButton_Clicked, [&] { clicks += "body "; }),
        mui::when(MUIA_PanelButton_IconClicked, [&] { clicks += "icon "; })));
    // The text was set with a line break and is found with a space in its place.
    click("Edit message");
    click(point_in(bar, bar->box().width - 20, 10));
    // The bar is changed to an inactive field while it is shown, and from then on the click on its
    // text must report nothing.
    bar->set(MUIA_PanelButton_Kind(PanelKind::field), MUIA_PanelButton_Inactive(true));
    click("Edit message");
    EXPECT_EQ(clicks, "body icon ");
}

TEST_F(ControlsTest, AButtonActsOnTheReleaseOverWhatWasPressed) {
    auto* row = show_on_page(make_button_row({"Add", "Send", "Cancel"}));
    const auto values = record(row, MUIA_PanelButton_Value);
    const Point outside = point_in(row, 10, box_of(row).height + 100);
    mouse_down("Send");
    // The press alone reports nothing yet; it only changes how the button is drawn, which the
    // pixel 4 to the left of the label shows until the release.
    EXPECT_TRUE(values->empty());
    const FoundText send = locate("Send");
    EXPECT_EQ(pixel(Point{send.box.x - 4, send.box.center().y}), draw_color(Slot::divider));
    mouse_up("Send");
    EXPECT_NE(pixel(Point{send.box.x - 4, send.box.center().y}), draw_color(Slot::divider));
    EXPECT_THAT(*values, ElementsAre(1));

    // Ways to lose a held press: release over another button, release outside the row, the window
    // losing its activation, and a right click in between. In the last two the release is over
    // Send again and still must not count.
    const std::function<void()> lost_presses[] = {
        [&] { mouse_up("Cancel"); },
        [&] { mouse_up(outside); },
        [&] {
            row->window()->set(MUIA_Window_Activate, false);
            mouse_up("Send");
        },
        [&] {
            right_click("Add");
            mouse_up("Send");
        },
    };
    for (const auto& lose : lost_presses) {
        mouse_down("Send");
        lose();
    }
    // A press elsewhere ends the held one, and the release over the second button is its own.
    mouse_down("Send");
    mouse_down("Cancel");
    mouse_up("Cancel");
    // The 1 is the complete click on Send from the beginning and the 2 is Cancel. None of the lost
    // presses has left a value between them.
    EXPECT_THAT(*values, ElementsAre(1, 2));
}

TEST_F(ControlsTest, ABarActsOnlyWhenPressedAndReleasedOverOnePart) {
    std::string clicks;
    auto* bar = show_on_page(mui::make<PanelButton>(
        MUIA_PanelButton_Text("Edit\nmessage"), mui::when(MUIA_PanelButton_Clicked, [&] { clicks += "body "; }),
        mui::when(MUIA_PanelButton_IconClicked, [&] { clicks += "icon "; })));
    const Point icon = point_in(bar, bar->box().width - 20, 10);
    const Point body = locate("Edit message").box.center();
    // All four pairings of press and release are tried. The two that cross from one part to the
    // other come first and report nothing, so only the last two show up, icon before body.
    for (const auto& [from, to] : {std::pair{body, icon}, {icon, body}, {icon, icon}, {body, body}}) {
        mouse_down(from);
        mouse_up(to);
    }
    EXPECT_EQ(clicks, "icon body ");
}

TEST_F(ControlsTest, ATickBoxReportsClicksAndDrags) {
    auto* box = show_on_page(mui::make<TickBox>(MUIA_TickBox_Kind(TickKind::check_off)));
    const auto positions = record(box, MUIA_TickBox_Pressed);
    // A click counts on the release over the box, and one let go beside it is taken back.
    mouse_down(box);
    EXPECT_EQ(box->get(MUIA_TickBox_Clicked), 0);
    mouse_up(point_in(box, 60, 5));
    click(box);
    // The same box becomes a drag handle, and the drag must not raise the click count, which stays
    // at the 1 from before.
    box->set(MUIA_TickBox_Kind, TickKind::drag_handle);
    drag(point_in(box, 5, 5), point_in(box, 5, 80));
    EXPECT_EQ(box->get(MUIA_TickBox_Clicked), 1);
    ASSERT_GE(positions->size(), 3u);
    // The drag gives heights within the box: 5 where it was pressed, 80 where it ended, and -1 as
    // the last value once it is let go. The end position is therefore the last but one.
    EXPECT_THAT((std::vector{positions->front(), positions->rbegin()[1], positions->back()}), ElementsAre(5, 80, -1));
}

TEST_F(ControlsTest, TabStopsAtATickBoxThatCanBeClickedAndSpaceClicksIt) {
    TickBox* handle = nullptr;
    TickBox* mark = nullptr;
    TextEdit* field = nullptr;
    show(mui::vgroup(mui::make<TickBox>(mui::keep(handle), MUIA_TickBox_Kind(TickKind::drag_handle)),
                     mui::make<TickBox>(mui::keep(mark), MUIA_TickBox_Kind(TickKind::radio_off)),
                     mui::make<TextEdit>(mui::keep(field), MUIA_CycleChain(true)), mui::make<mui::Rectangle>()),
         {300, 300});
    mui::Window& window = *field->window();
    window.set(MUIA_Window_ActiveObject, field);
    // The field is the last stop, so Tab starts again at the top. The drag handle comes first
    // there but cannot be clicked, and the focus goes on to the mark.
    press_key(RAWKEY_TAB); // round past the drag handle
    EXPECT_EQ(window.get(MUIA_Window_ActiveObject), mark);
    EXPECT_EQ(pixel(box_of(mark).origin()), draw_color(Slot::accent_in));
    press_key(RAWKEY_SPACE);
    press_key(RAWKEY_RETURN);
    // Space and Return each count as one click on the focused mark.
    EXPECT_EQ(mark->get(MUIA_TickBox_Clicked), 2);
    EXPECT_EQ(handle->get(MUIA_TickBox_Clicked), 0);
    press_key(RAWKEY_TAB);
    EXPECT_EQ(window.get(MUIA_Window_ActiveObject), field);
    EXPECT_NE(pixel(box_of(mark).origin()), draw_color(Slot::accent_in));
}

TEST_F(ControlsTest, APaneAndItsBarFollowEachOther) {
    auto owned = mui::make<ScrollPane>(MUIA_Group_Spacing(0), MUIA_ScrollPane_FitPercent(50));
    // Kept from before the move, since the pane belongs to the window's tree afterwards. The bar
    // is fetched as the second child of the group around the pane.
    ScrollPane* pane = owned.get();
    for (int row = 0; row < 20; ++row)
        pane->add(mui::make<mui::Rectangle>(MUIA_FixHeight(100)));
    auto* bar = static_cast<ScrollBar*>(show(with_scroll_bar(std::move(owned)), {200, 100})->children()[1].get());
    const auto top = [&] { return pane->get(MUIA_Virtgroup_Top); };
    settle();
    const int page = scaled(450); // half the screen
    EXPECT_EQ(pane->box().height, page);

    wheel(pane, 2);
    // Two turns of the wheel, each of three lines of 13 units, are 78 units.
    EXPECT_EQ(bar->get(MUIA_Prop_First), 2 * 3 * scaled(13));
    click(point_in(bar, scaled(5), scaled(440)));
    // The click lies below the thumb and moves on by one page: 78 + 450 = 528.
    EXPECT_EQ(top(), 2 * 3 * scaled(13) + page);
    drag(point_in(bar, scaled(5), bar->thumb().center().y), point_in(bar, scaled(5), scaled(600)));
    // The thumb is pulled beyond the end of the bar. The content is 20 rows of 100, so the top
    // stops at 2000 - 450 = 1550.
    EXPECT_EQ(top(), scaled(2000) - page);
    // Row 2 begins at 200, above the visible part that starts at 1550, so the pane scrolls up just
    // until the row is at its top.
    pane->call(MUIM_ScrollPane_ShowObject, pane->children()[2].get());
    EXPECT_EQ(top(), scaled(200));
    pane->call(MUIM_ScrollPane_ShowObject, pane->children()[9].get());
    // Row 9 reaches from 900 to 1000 and lies below the visible 200 to 650. It is brought in at
    // the lower edge, so the top becomes 1000 - 450 = 550.
    EXPECT_EQ(top(), scaled(1000) - page);

    resize_window(scaled(Size{200, 300}));
    EXPECT_EQ(bar->get(MUIA_Prop_Visible), scaled(300));
}

// Fields in many states below each other for the pictures: plain, rich text, floating label,
// error, hint, picture, and chip rows with and without chips.
std::unique_ptr<mui::Group> gallery_fields() {
    const auto boxed = [](auto editor) {
        return mui::make<InputGroup>(MUIA_InputGroup_Margin(14), MUIA_InputGroup_VMargin(14), MUIA_InputGroup_Inset(14),
                                     std::move(editor));
    };
    return mui::vgroup(
        MUIA_Group_Spacing(0), boxed(mui::make<TextEdit>(MUIA_TextEdit_Placeholder("Search"))),
        boxed(
            mui::make<TextEdit>(MUIA_TextEdit_Rich(true), MUIA_TextEdit_MaxLines(4), MUIA_String_MaxLen(200),
                                MUIA_TextEdit_RichText("\4A@Bold\4@@, \4B@italic\4@@, \4H@struck\4@@, \4@Bspoiler\4@@, "
                                                       "\4@Hcode\4@@ and\na \5a.org\6link\7 on a second line"))),
        labelled_field("First name", "Ada", MUIA_InputGroup_FloatingLabel(true), MUIA_InputGroup_LeftIcon(Icon::edit)),
        labelled_field("Last name", "", MUIA_InputGroup_FloatingLabel(true), MUIA_InputGroup_ErrorFrame(true)),
        labelled_field("Username", "ada", MUIA_InputGroup_MinLines(5), MUIA_InputGroup_HintText("Available"),
                       MUIA_InputGroup_HintOk(true), MUIA_InputGroup_LabelBold(true)),
        labelled_field("Group name", "Engines", MUIA_InputGroup_AvatarSize(76),
                       MUIA_InputGroup_AvatarKind(AvatarKind::photo), MUIA_InputGroup_RightIcon(Icon::emoji)),
        recipients({}), recipients({"Ada Lovelace", "Bob", "Charles Babbage the Elder"}), mui::make<mui::Rectangle>());
}

std::unique_ptr<mui::Group> gallery_buttons() {
    auto column = mui::vgroup(MUIA_Group_Spacing(0));
    // One bar of each listed kind. The alternative icon is switched on from PanelKind::pinned
    // upwards by comparing enum values, so it depends on the order in which the kinds are
    // declared.
    for (const auto kind : {PanelKind::edit, PanelKind::reply, PanelKind::add, PanelKind::forward, PanelKind::pinned,
                            PanelKind::chips, PanelKind::field}) {
        column->add(mui::make<PanelButton>(MUIA_PanelButton_Kind(kind), MUIA_PanelButton_Text("Title"),
                                           MUIA_PanelButton_SubText("A second line"), MUIA_FixHeight(38),
                                           MUIA_PanelButton_AltIcon(kind >= PanelKind::pinned),
                                           MUIA_PanelButton_Labels({"Forward", "Delete", "Cancel"})));
    }
    // Each mask has a bit for every button: the warning mask 1 is Delete, and the disabled mask 4
    // is the third button, Off.
    column->add(make_button_row({"Delete", "Pay \x01 50", "Off"}, MUIA_PanelButton_WarningMask(1),
                                MUIA_PanelButton_LeftCount(1), MUIA_PanelButton_DisabledMask(4)));
    column->add(make_button_row({"Copy Link"}, MUIA_PanelButton_Wide(true)));
    auto* ticks = column->add(mui::hgroup(mui::make<mui::Rectangle>()));
    // Goes through the kinds by number, from 1 up to and including check_on. A kind declared after
    // check_on would not be drawn.
    for (int kind = 1; kind <= to_underlying(TickKind::check_on); ++kind)
        ticks->add(mui::make<TickBox>(MUIA_TickBox_Kind(static_cast<TickKind>(kind))));
    // The seven bars of 38 and this block of 300 already make 566, more than the window's height
    // of 520, so the pane has something to scroll.
    column->add(mui::make<mui::Rectangle>(MUIA_FixHeight(300)));
    return with_scroll_bar(mui::make<ScrollPane>(std::move(column)));
}

TEST_F(ControlsTest, TheGalleryFollowsTheTheme) {
    for (const Theme theme : {Theme::light, Theme::dark}) {
        // The theme is set before the page is built and shown, so that the whole picture is drawn
        // in its colours.
        draw_set_theme(theme);
        auto* page =
            show(mui::hgroup(MUIA_Group_Spacing(0), gallery_fields(), mui::make<BalanceBar>(), gallery_buttons()),
                 {680, 520});
        EXPECT_EQ(locate("Engines").color, draw_color(Slot::text));
        // The name follows the theme that is in force while drawing, so each round writes its own
        // picture.
        screenshot(draw_theme_is_dark() ? "editor_gallery_dark" : "editor_gallery_light");
        // The window is taken out before the next round opens another one.
        application().remove(*page->window());
    }
}

} // namespace
