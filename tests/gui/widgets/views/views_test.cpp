/*
 * Drives a RichText above a ButtonGrid in one small window with simulated clicks, drags, wheel
 * turns and keys, then checks the attributes, boxes, clipboard and drawn text that result. SetUp
 * builds the window and keeps pointers to both objects; the link handler it installs appends to a
 * list the tests read afterwards. New content goes in through set_keyboard and set_text, which let
 * the window settle first, since boxes and text positions are measured right after them.
 */
#include "gui/draw/drawing_test.h"
#include "gui/widgets/button_grid.h"
#include "gui/widgets/rich_text.h"
#include "platform/desktop/clipboard.h"
#include "support/ui/ui_test.h"

namespace {

using Entities = std::vector<ChatMsgEntity>;

// The row count doubles as the index of the row being filled, so it grows after a row's labels are
// added: {{"Yes", "No"}, {"Maybe"}} gives rows 0, 0 and 1, and a count of 2.
KeyboardBlock keyboard_of(std::vector<std::vector<std::string>> rows,
                          Flags<KeyboardFlag> flags = KeyboardFlag::resize) {
    KeyboardBlock keyboard{.flags = flags};
    for (const auto& row : rows) {
        for (const std::string& label : row)
            keyboard.buttons.push_back({.row = keyboard.rows, .label = label});
        ++keyboard.rows;
    }
    return keyboard;
}

class ViewsTest : public UiTest, public DrawingState {
protected:
    void SetUp() override {
        show(mui::vgroup(mui::make<RichText>(mui::keep(text), MUIA_RichText_ExpandLabel("more")),
                         mui::make<mui::Rectangle>(MUIA_VertWeight(1)), mui::make<ButtonGrid>(mui::keep(grid))),
             {300, 400});
        // The link arrives as a view, so it is copied into a string that outlasts the call.
        text->on(MUIA_RichText_ClickedLink, [this](std::string_view link) { links.emplace_back(link); });
    }

    void set_keyboard(const KeyboardBlock& keyboard) {
        // The attribute takes a pointer. A temporary passed as the argument lives until this
        // function has returned, so it still exists while the window settles.
        grid->set(MUIA_ButtonGrid_Buttons, &keyboard);
        settle();
    }

    void set_text(std::string_view content, const Entities& entities = {}) {
        text->call(MUIM_RichText_SetContent, content, entities);
        settle();
    }

    RichText* text = nullptr;
    ButtonGrid* grid = nullptr;
    std::vector<std::string> links;
};

TEST_F(ViewsTest, AGridButtonIsClickedByAPressAndAReleaseOnIt) {
    set_keyboard(keyboard_of({{"Yes", "No"}, {"Maybe"}}));
    // Margins, rows and gaps are each 13ths of the font's height, rounded on their own.
    EXPECT_EQ(grid->box().height, 2 * font_scaled(6) + 2 * font_scaled(38) + font_scaled(10));
    // A press on one button released on another counts as no click. Pressed is an index running
    // through the rows: Yes 0, No 1, Maybe 2.
    drag("Yes", "No");
    EXPECT_EQ(grid->get(MUIA_ButtonGrid_Clicked), 0);
    click("Maybe");
    EXPECT_EQ(grid->get(MUIA_ButtonGrid_Clicked), 1);
    EXPECT_EQ(grid->get(MUIA_ButtonGrid_Pressed), 2);

    // Without the resize flag one row fills a fixed height of 188, where a resized grid would take
    // 2 * 6 + 38 = 50. The button stretches with it, so a point 175 down still hits button 0.
    set_keyboard(keyboard_of({{"Alone"}}, {}));
    EXPECT_EQ(grid->box().height, font_scaled(188));
    EXPECT_EQ(grid->ButtonGrid_HitTest(grid->box().origin() + Point{font_scaled(100), font_scaled(175)}), 0);
    set_keyboard({});
    EXPECT_EQ(grid->box().height, 0);
}

TEST_F(ViewsTest, ACrowdedGridTurnsCompactAndATallOneScrolls) {
    // Gives the distance from one row to the next, a button's height plus a gap, measured on the
    // two short rows below the crowded one. Three long labels are cut but keep 38 + 10; a fourth
    // brings 25 + 4.
    const auto row_pitch = [&](size_t long_labels) {
        set_keyboard(keyboard_of({std::vector<std::string>(long_labels, "A rather long label"), {"One"}, {"Two"}}));
        EXPECT_TRUE(shows("..."));
        return locate("Two").box.y - locate("One").box.y;
    };
    EXPECT_EQ(row_pitch(3), font_scaled(38) + font_scaled(10));
    EXPECT_EQ(row_pitch(4), font_scaled(25) + font_scaled(4));

    // At the roomy sizes six rows would take 2 * 6 + 6 * 38 + 5 * 10 = 290. The click after the
    // wheel must report index 5, so hit testing has to follow the scroll offset.
    set_keyboard(keyboard_of({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"Last"}}));
    EXPECT_FALSE(shows("Last"));
    wheel(grid, 5);
    click("Last");
    EXPECT_EQ(grid->get(MUIA_ButtonGrid_Pressed), 5);
}

TEST_F(ViewsTest, RichTextWrapsCollapsesAndExpands) {
    set_text("A first paragraph that is too long for one line of this window\n\n" + std::string(40, 'W') + "\n");
    EXPECT_EQ(text->call(MUIM_RichText_LineCount), 5);
    EXPECT_EQ(text->box().height, font_scaled(5 * 13));
    text->set(MUIA_RichText_Collapsed, true);
    settle();
    EXPECT_EQ(text->box().height, font_scaled(13));
    // A click on the collapsed text itself does not expand it; the label does, and the height
    // returns from one line of 13 to five.
    click("first");
    EXPECT_EQ(text->get(MUIA_RichText_ExpandCount), 0);
    click("more");
    EXPECT_EQ(text->get(MUIA_RichText_ExpandCount), 1);
    EXPECT_EQ(text->box().height, font_scaled(5 * 13));

    // While loading, the placeholder lines decide the height, 3 * 13, and replace the text.
    text->set(MUIA_RichText_State(RichTextState::loading), MUIA_RichText_PlaceholderLines(3));
    settle();
    EXPECT_EQ(text->box().height, font_scaled(3 * 13));
    EXPECT_FALSE(shows("first"));
}

TEST_F(ViewsTest, RichTextRevealsSpoilersBeforeItFollowsLinks) {
    // Entities are an offset and a length. The text has 20 characters, so the bold one runs past
    // its end and the last one starts beyond it; neither may upset the others. The first word is
    // both a spoiler and a link.
    set_text("secret me@x.org bold", {{0, 6, EntityKind::spoiler},
                                      {0, 6, EntityKind::text_url, "https://x.org"},
                                      {7, 8, EntityKind::email},
                                      {16, 900, EntityKind::bold},
                                      {50, 5, EntityKind::url}});
    EXPECT_TRUE(locate("bold").bold);
    EXPECT_FALSE(shows("secret"));
    // The hidden word cannot be found by its text, so it is clicked by position. That click just
    // reveals it, which is why the mail link comes first in the list; the second click follows the
    // link.
    click(point_in(text, scaled(10), scaled(6)));
    click("me@x.org");
    click("secret");
    click("bold");
    EXPECT_THAT(links, testing::ElementsAre("mailto:me@x.org", "https://x.org"));
}

TEST_F(ViewsTest, RichTextCopiesItsSelectionOrEverything) {
    set_text("one two three");
    // With nothing selected the shortcut copies nothing, whereas the method takes the whole text.
    press_shortcut('c', IEQUALIFIER_CONTROL);
    EXPECT_EQ(clipboard_read_text(), "");
    text->call(MUIM_RichText_Copy);
    EXPECT_EQ(clipboard_read_text(), "one two three");

    const Rect word = locate("two").box;
    // Dragged from right to left, so a selection made backwards must copy in reading order.
    drag({word.right(), word.y + 5}, {word.x, word.y + 5});
    press_shortcut('c', IEQUALIFIER_CONTROL);
    EXPECT_EQ(clipboard_read_text(), "two");
    // In the failed state copying leaves the clipboard as it was.
    text->set(MUIA_RichText_State, RichTextState::failed);
    text->call(MUIM_RichText_Copy);
    EXPECT_EQ(clipboard_read_text(), "two");
}

TEST_F(ViewsTest, Gallery) {
    for (const auto& [theme, name] : {std::pair{Theme::light, "views_light"}, {Theme::dark, "views_dark"}}) {
        // The theme is set before the content, and the link's colour is compared with the slot of
        // the theme then in force.
        draw_set_theme(theme);
        set_keyboard(keyboard_of({{"Yes", "No", "Maybe"}, {"Cancel"}}));
        set_text("bold italic struck code hidden link", {{0, 4, EntityKind::bold},
                                                         {5, 6, EntityKind::italic},
                                                         {12, 6, EntityKind::strike},
                                                         {19, 4, EntityKind::code},
                                                         {24, 6, EntityKind::spoiler},
                                                         {31, 4, EntityKind::url}});
        EXPECT_EQ(rgb_of(locate("link").color), draw_color(Slot::link));
        screenshot(name);
    }
}

} // namespace
