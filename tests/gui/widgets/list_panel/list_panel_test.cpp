/*
 * Tests a list panel from the outside: rows go in, simulated clicks, keys, drags and time follow,
 * and the tests check the reported events, attributes, pixels and box positions. make_panel()
 * leaves the panel in a member and hooks up a handler that appends events to reports. fill()
 * replaces the rows and settles the window, after which in_row() can turn a place inside a row
 * into a place to click. Both go through the member pointer, so a panel has to be made first. One
 * table of sample rows feeds both the test of each kind and the galleries.
 */
#include "base/format.h"
#include "gui/draw/drawing_test.h"
#include "gui/draw/shapes.h"
#include "gui/widgets/list_panel/list_panel.h"
#include "gui/widgets/scroll/scroll_bar.h"
#include "support/ui/ui_test.h"

namespace {

using enum ListKind;
using Report = std::pair<int32_t, ListEvent>;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int panel_width = 400;

// A row together with what is expected of it; the height and the place are for a font of 13.
struct Sample {
    ListRow row;
    int height;
    Point press; ///< From the row's top left corner; a negative x counts from its right edge.
    // Left empty where the press must report nothing.
    std::optional<ListEvent> event;
};

constexpr auto entry = ListEvent::entry;
constexpr auto button = ListEvent::button;
constexpr ListFlags setting = ActionFlag::setting;

/// Every kind, with its height and the place of its press in a font of 13.
const Sample samples[] = {
    {{header, Icon::more, 0, HeaderFlag::large_title, "Settings"}, 48, {-20, 20}, button},
    {{profile, -1, 7, ProfileFlag::camera, "Ada Lovelace", "online"}, 162, {200, 60}, ListEvent::camera},
    {{header, -1, 0, HeaderFlag::link, "Account", "Edit"}, 34, {-30, 20}, entry},
    {{header, -1, 0, HeaderFlag::title, "A title"}, 28, {-30, 10}, {}},
    {{action, Icon::create_link, 0, ActionFlag::icon_on_disc, "Create a New Link"}, 40, {90, 20}, entry},
    {{action, Icon::language, 0, setting, "Language", "English"}, 40, {90, 20}, entry},
    {{action, Icon::night_mode, 0, setting | ActionFlag::has_switch, "Night mode"}, 40, {-20, 20}, entry},
    {{icon_check, Icon::type_groups, 0, 1 | ListFlag::color(1), "Groups"}, 40, {90, 20}, entry},
    {{peer, -1, 2, 0, "Grace Hopper"}, 40, {-25, 20}, button},
    {{two_buttons, Icon::folder_work, 0, 0, "Work", "12 chats"}, 40, {-50, 20}, ListEvent::up_button},
    {{toggle, -1, 0, ListFlag::checked, "Send polls"}, 31, {-30, 10}, entry},
    {{toggle, -1, 0, SwitchFlag::two_lines, "Pin messages", "For everyone"}, 41, {90, 10}, entry},
    {{toggle, -1, 0, ListFlag::disabled, "Add members"}, 31, {90, 10}, entry},
    {{person, -1, 3, PersonFlag::link | PersonFlag::ticked, "Alan Turing", "recently\tUnblock"}, 40, {-40, 20}, button},
    {{person, -1, 4, PersonFlag::link, "Edsger Dijkstra", "no link"}, 40, {-20, 20}, entry},
    {{radio, -1, 0, ListFlag::checked, "Public", "Anyone can find it"}, 58, {30, 20}, entry},
    {{radio, -1, 0, RadioFlag::locked, "Private"}, 28, {30, 10}, entry},
    {{key_value, -1, 0, KeyValueFlag::star, "Price", "250"}, 31, {30, 10}, entry},
    {{avatar, -1, 5, 0, "Barbara Liskov\t12:30", "See you there"}, 40, {90, 20}, entry},

    {{tile, -1, 0, ListFlag::draggable, "0:42"}, 97, {80, 18}, button},
    {{file, -1, 0, ListFlag::draggable | ListFlag::color(3), "Report.PDF", "2 MB\tMay 4"}, 76, {-25, 30}, button},
    {{file, -1, 0, FileFlag::audio, "Voice message", "0:07"}, 49, {-25, 20}, entry},
    {{ListKind::link, -1, 0, ListFlag::color(4), "example", "A page\thttps://example.org"}, 58, {90, 20}, entry},
    {{photo, photo_size(640, 200), 0, PhotoFlag::map}, 106, {200, 50}, entry},
    {{icon_switch, Icon::topics, 0, 1 | ListFlag::color(3), "Topics", "Split the group"}, 42, {90, 20}, entry},
    {{note, -1, 0, 0, "\x01Read more\x02 about \033bthis\033n."}, 33, {40, 14}, entry},
    {{note, -1, 0, NoteFlag::plain | NoteFlag::grey, "\x01No link\x02 when centred"}, 19, {160, 9}, {}},
    {{check, -1, 0, ListFlag::checked, "Report spam"}, 28, {30, 10}, entry},
    {{site, Icon::device_linux, 0, 1 | ListFlag::color(5), "Laptop", "Corvalen\tBerlin"}, 84, {-25, 20}, button},
    {{chips, -1, 0, ChipsFlag::selected(1),
      "\x02"
      "14\t\x01"
      "9\tAll"},
     50,
     {30, 25},
     list_item_event(0)},
    {{avatars, -1, 0, 0, "Ada\tGrace\tAlan", "1\t2\t3"}, 100, {200, 30}, {}},
    {{call, -1, 6, CallRowFlag::missed, "Donald Knuth", "yesterday"}, 56, {-20, 28}, button},

    {{picture, 40, 0, PictureFlag::on_band}, 62, {200, 30}, entry},
    {{slider, -1, 1, 2, "Off\t10s\t30s\t1m\t5m"}, 48, {200, 30}, entry},
    {{link_box, -1, 0, LinkBoxFlag::more_button, "t.example/+abc"}, 63, {-40, 25}, button},
    {{buttons, Icon::button_copy, 0, 0, "Copy Link\tShare Link"}, 36, {300, 18}, list_item_event(1)},
    {{avatar_pill, -1, 0, 0, "3 joined", "1 2 3"}, 54, {200, 30}, entry},
    {{progress, -1, 0, 1 | ProgressFlag::state(LinkBadge::expiring) | ProgressFlag::used(80), "abc", "2 joined"},
     52,
     {-20, 26},
     button},
    {{thumb, -1, 9, ThumbFlag::selected, "Cats", "20 stickers"}, 52, {-20, 26}, button},
    {{level_bar, -1, 10, LevelBarFlag::current(6), "Level 1\tLevel 2", "6"}, 115, {200, 70}, {}},
    {{bar, -1, 0, 0, "Level 2 Unlocks:"}, 46, {200, 20}, {}},
    {{icon_text, Icon::boost_stories, 0, 0, "2 stories per day"}, 36, {200, 20}, {}},
    {{big_title, Icon::devices, 0, 0, "Corvalen 1.0", "Application"}, 48, {200, 20}, {}},
    {{profile, Icon::device_linux, 0, ProfileFlag::small_icon | ListFlag::color(3), "Desk", "active"},
     147,
     {200, 60},
     entry},
    // An arrow at an end of the order takes no clicks; the other one still does.
    {{two_buttons, Icon::folder_work, 0, TwoButtonsFlag::no_up, "First", "3 chats"}, 40, {-50, 20}, {}},
    {{two_buttons, Icon::folder_work, 0, TwoButtonsFlag::no_up, "First", "3 chats"},
     40,
     {-20, 20},
     ListEvent::down_button},
    {{two_buttons, Icon::folder_work, 0, TwoButtonsFlag::no_down, "Last", "1 chat"}, 40, {-20, 20}, {}},
};

// Works on one current panel. A second make_panel() in the same test turns the member, and with it
// fill(), in_row() and the event handlers, to the new panel.
class ListPanelTest : public UiTest, public DrawingState {
protected:
    explicit ListPanelTest(UiOptions options = {}) : UiTest(options) {}

    template <typename... Tags>
    std::unique_ptr<ListPanel> make_panel(Tags... tags) {
        // Takes the place of real pictures: a disc as wide as its square, in one known colour
        // whatever number is passed, so that avatars need no image data.
        const auto paint_disc = [](RastPort& port, Rect square, uint32_t) {
            draw_smooth_round_rect(port, square, square.width / 2, Slot::online);
        };
        // The member gets a plain pointer; ownership leaves with the returned unique_ptr and
        // passes to the group or window that takes it.
        auto made = mui::make<ListPanel>(mui::keep(panel), MUIA_ListPanel_PictureCallback(paint_disc), tags...);
        // Two equal events in succession still differ in their count, so the count is watched, and
        // the entry and the kind are read when it changes.
        made->on(MUIA_ListPanel_EventCount, [this] {
            reports.emplace_back(panel->get(MUIA_ListPanel_EventEntry), panel->get(MUIA_ListPanel_EventKind));
        });
        return made;
    }

    template <typename... Tags>
    void show_rows(std::vector<ListRow> rows, Tags... tags) {
        // The panel is shown while empty, so fill() adds the rows to a panel that already has its
        // window and its size.
        show(make_panel(tags...), {panel_width, 400});
        fill(rows);
    }

    void fill(const std::vector<ListRow>& rows, ListRefill::Scroll scroll = ListRefill::Scroll::to_top) {
        {
            // The braces end the refill: its destructor runs before settle(), so the window
            // settles with all the rows in place.
            const ListRefill refill(*panel, scroll);
            for (const ListRow& row : rows)
                panel->add(row);
        }
        settle();
    }

    using UiTest::scaled;
    /// An offset given for a font of 13, as the scale puts it; a negative x still counts from the right edge.
    Point scaled(Point offset) { return {offset.x < 0 ? -scaled(-offset.x) : scaled(offset.x), scaled(offset.y)}; }

    /// Tiles are square and share the panel's width, within margins and gaps that follow the font.
    Rect tile_box(int column, int row, int columns) const {
        // For 4 columns in a panel 400 wide and a font of 13, a side is (400 - 6 - 2 * 3) / 4 =
        // 97. Column 1 of row 1 then starts at x = 3 + 99 = 102 and y = 5 + 99 = 104. The division
        // drops its remainder, so a few pixels may stay free at the right.
        const int gap = font_scaled(2);
        const int side = (box_of(panel).width - 2 * font_scaled(3) - gap * (columns - 1)) / columns;
        return {font_scaled(3) + column * (side + gap), font_scaled(5) + row * (side + gap), side, side};
    }

    Point in_row(int32_t index, Point offset) const {
        // A negative x gets the row's width added: -20 in a row 400 wide is 380 from its left
        // edge. The row's box is looked up at each call, so a result must not be kept across a
        // scroll, a refill or a resize.
        const Rect row = panel->entry_box(index);
        return panel->window()->box().origin() + row.origin() + offset + Point{offset.x < 0 ? row.width : 0, 0};
    }

    void show_gallery(std::string_view name) {
        auto columns = mui::hgroup();
        // Each pair is a start and a count in samples: rows 0 to 18, 19 to 31 and 32 to 43. The
        // three rows from 44 on serve the event test and are not drawn here. A row inserted
        // further up shifts these ranges.
        for (const auto& [first, count] : {std::pair{0, 19}, {19, 13}, {32, 12}}) {
            columns->add(make_panel());
            for (const Sample& sample : std::span(samples).subspan(first, count))
                panel->add(sample.row);
        }
        show(std::move(columns), {3 * panel_width, 880});
        // The texts come from all three columns, so a column that stays empty fails here and not
        // just in the picture.
        for (const char* text : {"Ada Lovelace", "Unblock", "pdf", "Read more", "Share Link", "Level 2", "Application"})
            EXPECT_TRUE(shows(text)) << text;
        screenshot(name);
    }

    bool is_checked(int32_t index) const { return panel->entry(index)->has(ListFlag::checked); }
    // Empties the list as it hands it out, so the next check sees just what came later.
    std::vector<Report> take_reports() { return std::exchange(reports, {}); }

    ListPanel* panel = nullptr;
    std::vector<Report> reports;
};

// A screen of depth 8, on which colours come from a palette.
struct PaletteListPanelTest : ListPanelTest {
    PaletteListPanelTest() : ListPanelTest({.depth = 8}) {}
};

// The rows are all alike, so tests tell them apart by index alone.
std::vector<ListRow> people(size_t count) {
    return std::vector<ListRow>(count, {person, -1, 1, 0, "Somebody"});
}

// One panel is refilled for each sample. The spacer in front gives the sample index 1, so an event
// that wrongly names the first row is noticed.
TEST_F(ListPanelTest, EachKindHasItsHeightItsLookAndItsEvent) {
    show_rows({});
    for (const Sample& sample : samples) {
        SCOPED_TRACE(format_text("kind %d: %s", sample.row.kind, sample.row.text));
        fill({spacer_row(), sample.row});
        const Rect box = Rect::at(in_row(1, {}), panel->entry_box(1).size());
        // Each part of a row is rounded to whole pixels on its own, so a larger scale may leave a row a pixel off.
        const int height = sample.row.kind == tile ? tile_box(0, 0, 4).height : font_scaled(sample.height);
        // In a font of 13 the tolerance is 1 - 1 = 0; at twice that size it is one pixel.
        EXPECT_NEAR(box.height, height, font_scaled(1) - 1);
        // Fewer background pixels than the box holds means that the row has drawn something.
        EXPECT_LT(count_pixels(box, draw_color(Slot::panel_bg)), box.width * box.height);
        click(in_row(1, scaled(sample.press)));
        // Taking the reports also clears them for the next sample. Without an expected event the
        // list has to be empty, so a wrong event fails as well.
        EXPECT_EQ(take_reports(), (sample.event ? std::vector<Report>{{1, *sample.event}} : std::vector<Report>{}));
    }
}

TEST_F(ListPanelTest, CheckBoxesBesideIconsAreAsLargeAsTheOthers) {
    show_rows({{check, -1, 0, ListFlag::checked, "Report spam"},
               {icon_check, Icon::type_groups, 0, ListFlag::checked | ListFlag::color(1), "Groups"}});
    // The plain check box is at the left of its row and the one beside an icon at the right.
    // Counting in one half keeps the rest of the row out, so equal counts mean boxes of one size.
    const auto ticked_pixels = [this](int32_t index, bool right_half) {
        const Rect row = Rect::at(in_row(index, {}), panel->entry_box(index).size());
        const Rect half{right_half ? row.center().x : row.x, row.y, row.width / 2, row.height};
        return count_pixels(half, draw_color(Slot::link));
    };
    const int plain = ticked_pixels(0, false);
    // Without this, two rows with no tick at all would also count as equal.
    EXPECT_GT(plain, 100);
    EXPECT_EQ(ticked_pixels(1, true), plain);
}

/// On a page of settings the values of settings and of keys end at one edge, and so do the switches.
TEST_F(ListPanelTest, ValuesAndSwitchesEndAtOneEdge) {
    show_rows({{key_value, -1, 0, 0, "Phone number", "Nobody"},
               {action, Icon::language, 0, setting, "Language", "English"},
               {action, Icon::night_mode, 0, setting | ActionFlag::has_switch | ActionFlag::switch_on, "Night mode"},
               {toggle, -1, 0, ListFlag::checked, "Send polls"}});
    const int value_end = locate("Nobody").box.right();
    EXPECT_NEAR(locate("English").box.right(), value_end, 1);
    // The rightmost pixel of each switch's track.
    const auto switch_end = [this](int32_t index) {
        const Rect row = Rect::at(in_row(index, {}), panel->entry_box(index).size());
        // Starts on the last pixel inside the row, as right() is one past it, and walks left over
        // the background. The result is again one past the switch, so it compares directly with
        // the right() of a text's box. The row's left edge ends the walk if nothing was drawn.
        int right = row.right() - 1;
        while (right > row.x && pixel(Point{right, row.center().y}) == draw_color(Slot::panel_bg))
            --right;
        return right + 1;
    };
    EXPECT_NEAR(switch_end(2), switch_end(3), 1);
    // Switches and texts may end a little apart: 2 pixels in a font of 13, more in a larger one.
    EXPECT_NEAR(switch_end(3), value_end, font_scaled(2));
}

/// A desktop at twice the scale, with a font of 26.
struct ScaledListPanelTest : ListPanelTest {
    ScaledListPanelTest() : ListPanelTest({.screen_size = {2560, 1800}, .scale_percent = 200}) {}
};

TEST_F(ScaledListPanelTest, ARowAndThePaddingRoundItsPictureFollowTheScale) {
    show_rows({spacer_row(), {person, -1, 1, 0, "Somebody"}});
    const Rect row = Rect::at(in_row(1, {}), panel->entry_box(1).size());
    // At 200 percent the row is 80 pixels high and the avatar starts 30 pixels in, give or take
    // one.
    EXPECT_EQ(row.height, scaled(40));
    // The scan runs along the middle of the row, where a disc reaches furthest to the left; higher
    // up the distance would come out too large.
    int left = 0;
    while (left < row.width && pixel(Point{row.x + left, row.center().y}) == draw_color(Slot::panel_bg))
        ++left;
    EXPECT_NEAR(left, scaled(15), 1) << "the avatar's distance from the row's left edge";
}

TEST_F(ListPanelTest, GalleryInTheLightTheme) {
    show_gallery("list_panel_light");
}

TEST_F(ListPanelTest, GalleryInTheDarkTheme) {
    // Set before the panels are made, so that they are dark from their first drawing.
    draw_set_theme(Theme::dark);
    show_gallery("list_panel_dark");
}

TEST_F(PaletteListPanelTest, GalleryOnAPaletteScreen) {
    show_gallery("list_panel_palette");
}

TEST_F(ListPanelTest, HoldsTwoThousandEntriesAndSaysWhenItHasNone) {
    // 1999 rows leave room for exactly one more: the next row gets index 1999, and the one after
    // it is refused with -1.
    show_rows(people(1999), MUIA_ListPanel_EmptyText("Nobody here"));
    EXPECT_EQ(panel->call(MUIM_ListPanel_AddEntry, spacer_row()), 1999);
    EXPECT_EQ(panel->call(MUIM_ListPanel_AddEntry, spacer_row()), -1);
    // Truncating to the present count must remove nothing.
    panel->call(MUIM_ListPanel_Truncate, 2000);
    EXPECT_EQ(panel->count(), 2000);
    EXPECT_FALSE(shows("Nobody here"));

    // A child without a group header above it is not shown, so the panel shows its empty text
    // although it holds an entry, and a click on it reports nothing.
    fill({{check, -1, 0, ListFlag::group_child, "An orphan"}});
    EXPECT_TRUE(shows("Nobody here"));
    click(panel);
    EXPECT_THAT(reports, IsEmpty());
}

// Row 0 is a title, rows 1 to 30 are people and row 31 is disabled, so the keys can reach rows 1
// to 30.
TEST_F(ListPanelTest, TheKeysMoveAmongTheRowsThatAClickActsOnWhileThePanelHasTheKeyboard) {
    std::vector<ListRow> rows = {{header, -1, 0, HeaderFlag::title, "People"}};
    for (const ListRow& person : people(30))
        rows.push_back(person);
    rows.push_back({toggle, -1, 0, ListFlag::disabled, "Add members"});
    show_rows(rows);
    // Return makes the panel report the row that the key has led to, which is how the test reads
    // the position. A result of -1 means that nothing was reported.
    const auto key_then_return = [this](uint16_t key) {
        press_key(key);
        press_key(RAWKEY_RETURN);
        const std::vector<Report> got = take_reports();
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? -1 : got.front().first;
    };
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_RETURN);
    EXPECT_THAT(take_reports(), IsEmpty()) << "the panel does not have the keyboard";

    panel->window()->set(MUIA_Window_ActiveObject, panel);
    press_key(RAWKEY_RETURN);
    EXPECT_THAT(take_reports(), IsEmpty()) << "no row reached yet";
    EXPECT_EQ(key_then_return(RAWKEY_DOWN), 1) << "past the title";
    EXPECT_EQ(key_then_return(RAWKEY_UP), 1) << "the title cannot be reached";
    EXPECT_EQ(key_then_return(RAWKEY_DOWN), 2);
    EXPECT_EQ(key_then_return(RAWKEY_END), 30) << "past the disabled row";
    EXPECT_TRUE(panel->box().contains(panel->entry_box(30))) << "scrolled to the row";
    EXPECT_EQ(key_then_return(RAWKEY_HOME), 1);
    // How many rows make a page depends on the panel's height, so the test asks for a least number
    // and for a row that is in view.
    const int32_t page = key_then_return(RAWKEY_PAGE_DOWN);
    EXPECT_GT(page, 5);
    EXPECT_TRUE(panel->box().contains(panel->entry_box(page)));
    EXPECT_EQ(key_then_return(RAWKEY_PAGE_UP), 1);
    // Space has to act as Return does; Down leads from row 1 to row 2.
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_SPACE);
    EXPECT_THAT(take_reports(), ElementsAre(testing::Field(&Report::first, 2)));
}

// Rows 1 and 2 belong to the header in row 0, which starts folded; rows 4 and 5 belong to the
// header in row 3, which starts open.
TEST_F(ListPanelTest, GroupsFoldAndSelectAll) {
    constexpr ListFlags child = ListFlag::group_child;
    show_rows({{toggle, -1, 0, ListFlag::group_header, "Media"},
               {toggle, -1, 0, child, "Photos"},
               {toggle, -1, 0, child | ListFlag::disabled, "Videos"},
               {check, -1, 0, ListFlag::group_header | ListFlag::expanded, "Admins"},
               {check, -1, 0, child | ListFlag::checked, "Ada"},
               {check, -1, 2, child | CheckFlag::avatar, "Grace"}});
    EXPECT_FALSE(shows("Photos"));
    click("Media");
    click("Photos");
    EXPECT_FALSE(is_checked(1));
    // A press near the right end of the header checks its children. The disabled one is passed
    // over but still counted, hence 1/2.
    click(in_row(0, {-30, 15}));
    EXPECT_TRUE(is_checked(1) && !is_checked(2) && shows("1/2"));
    // Three clicks give three reports, each with the row that was clicked; children checked
    // through their header add none.
    EXPECT_THAT(take_reports(), ElementsAre(Report{0, entry}, Report{1, entry}, Report{0, entry}));

    // One of the two in the second group is ticked at first. A click on the count ticks the other
    // as well, and a click on a full count clears both.
    click("1 / 2");
    screenshot("list_panel_groups");
    click("2 / 2");
    EXPECT_TRUE(shows("0 / 2"));
    // A click on the name folds the group, where a click on the count changes the ticks.
    click("Admins");
    EXPECT_FALSE(shows("Grace"));
}

// The refill comes while the button is down and moves the slider from index 0 to index 1. The drag
// has to go on with the row at its new index.
TEST_F(ListPanelTest, ASliderFollowsThePointerThroughARefill) {
    const ListRow fine{slider, -1, 77, SliderFlag::fine, "0\t1000", "1001"};
    show_rows({fine});
    // The stops run from 0 to 1000, so the middle of a row 400 wide is close to stop 500.
    mouse_down(in_row(0, scaled(Point{200, 30})));
    EXPECT_NEAR(SliderFlag::stop_of(panel->entry(0)->flags), 500, 5);
    fill({spacer_row(), fine}, ListRefill::Scroll::keep);
    // This is 50 beyond the panel's right edge, where the slider has to stay at its last stop.
    hover(in_row(1, scaled(Point{panel_width + 50, 30})));
    EXPECT_EQ(SliderFlag::stop_of(panel->entry(1)->flags), 1000);
    mouse_up(in_row(1, scaled(Point{panel_width + 50, 30})));
    // The button is up again, so this move must neither change the slider nor report. The two
    // reports carry the index before the refill and the one after it.
    hover(in_row(1, scaled(Point{30, 30})));
    EXPECT_THAT(reports, ElementsAre(Report{0, entry}, Report{1, entry}));
}

TEST_F(ListPanelTest, ASingleStopSitsAtTheStartAndATotalOfZeroFillsNothing) {
    // Both rows would put a zero under a division: a single stop has no gaps to spread over, and
    // the level bar is given no total.
    show_rows({{slider, -1, 1, 0, "Only"}, {level_bar, -1, 0, LevelBarFlag::current(3)}});
    click(in_row(0, scaled(Point{300, 30})));
    // The press was at 300, yet the link colour is found at the start of the slider. The divider
    // colour at the left of the level bar shows that none of it is filled.
    EXPECT_EQ(pixel(in_row(0, scaled(Point{29, 30}))), draw_color(Slot::link));
    EXPECT_EQ(pixel(in_row(1, scaled(Point{34, 77}))), draw_color(Slot::divider));
}

TEST_F(ListPanelTest, TilesFormAGridAndAreReorderedByDragging) {
    std::vector<ListRow> tiles;
    // The data is the tile's number, by which a tile can be followed after its index has changed.
    // Tile 2 is the one that cannot be dragged.
    for (uint32_t number = 0; number < 6; ++number)
        tiles.push_back({tile, -1, number, number == 2 ? 0 : ListFlag::draggable});
    show_rows(tiles);
    // With 4 columns, index 5 is 1 * 4 + 1, so column 1 of row 1.
    EXPECT_EQ(panel->entry_box(5), tile_box(1, 1, 4));
    // 150 is beyond the tile's own 97 pixels and falls in the next cell, which is empty as there
    // are just 6 tiles.
    click(in_row(5, scaled(Point{150, 50})));
    EXPECT_THAT(reports, IsEmpty());

    const Point grip = scaled(Point{20, 50});
    mouse_down(in_row(0, grip));
    hover(in_row(2, grip));
    // The button is still down, and no reorder has been announced.
    EXPECT_EQ(panel->get(MUIA_ListPanel_ReorderCount), 0);
    hover(in_row(5, grip));
    mouse_up(in_row(5, grip));
    // A move after the release must not count as another reorder.
    hover(in_row(1, grip));
    EXPECT_EQ(panel->get(MUIA_ListPanel_ReorderCount), 1);
    EXPECT_EQ(panel->get(MUIA_ListPanel_ReorderFrom), 0);
    EXPECT_EQ(panel->get(MUIA_ListPanel_ReorderTo), 5);
    // The tile's data has moved with it: number 0 is now at the last index.
    EXPECT_EQ(panel->entry(5)->data, 0u);
    EXPECT_EQ(panel->entry(4)->column, 0);

    // At 500 wide there is room for a fifth column, with a side of (500 - 6 - 2 * 4) / 5 = 97
    // again, so index 4 goes up to the end of the first row.
    resize_window(scaled(Size{500, 400}));
    EXPECT_EQ(panel->entry_box(4), tile_box(4, 0, 5));
}

TEST_F(ListPanelTest, ScrollsWithItsScrollerAndAsksForTheNextPage) {
    auto bar = mui::make<ScrollBar>();
    // Taken before the call below moves the bar into the group, which leaves the unique_ptr empty.
    ScrollBar* scroller = bar.get();
    show(mui::hgroup(make_panel(MUIA_ListPanel_Scroller(scroller)), std::move(bar)), {panel_width, 400});
    // The first page counts as loaded; each request for more adds one.
    int pages = 1;
    panel->on(MUIA_ListPanel_NeedMore, true, [&] { ++pages; });
    // Rows of 40 below a margin of 5, scrolled by half a line, all for a font of 13.
    const int row = font_scaled(40);
    const int margin = font_scaled(5);
    const int unit = font_height() / 2;
    fill(people(20));
    // One notch scrolls two rows, 80 pixels in a font of 13, so row 2 comes to the top margin. The
    // scroller counts in units of 13 / 2 = 6 pixels and shows 80 / 6 = 13.
    wheel(panel, 1);
    EXPECT_EQ(panel->entry_box(2).y, margin);
    EXPECT_EQ(scroller->get(MUIA_Prop_First), 2 * row / unit);
    EXPECT_EQ(pages, 1);

    // Far beyond the end, so the panel stops at its last position: (20 * 40 + 2 * 5 - 400) / 6 =
    // 68. Reaching the end asks for a page.
    scroller->set(MUIA_Prop_First, 10'000);
    settle();
    EXPECT_EQ(panel->get(MUIA_ListPanel_Scroll), (20 * row + 2 * margin - scaled(400)) / unit);
    EXPECT_EQ(pages, 2);
    // The position is kept to the pixel: 410 pixels of scroll put the end of row 19 at 5 + 800 -
    // 410 = 395, whereas 68 whole units would be 408.
    fill(people(40), ListRefill::Scroll::keep);
    EXPECT_EQ(panel->entry_box(19).bottom(), scaled(400) - margin);
    // Twenty notches are 40 rows, more than are left, so the panel reaches its new end and asks
    // again.
    wheel(panel, 20);
    EXPECT_EQ(pages, 3);
}

TEST_F(ListPanelTest, APanelThatFitsItsContentFollowsItsRowsAndItsWidth) {
    // The rectangle takes up the height that is left, so the panel need be no higher than its
    // rows.
    show(mui::vgroup(make_panel(MUIA_ListPanel_FitContent(true)), mui::make<mui::Rectangle>()), {600, 400});
    fill({people(1)[0], note_row("This note is short enough for one wide line, but not for a narrow one.")});
    // The note's lines and its margins are rounded on their own, so a larger scale may leave it a pixel off.
    EXPECT_NEAR(panel->box().height, font_scaled(40) + font_scaled(33), font_scaled(1) - 1);
    // Half the width breaks the note into two lines, and one more line of 13 makes 33 + 13 = 46.
    resize_window(scaled(Size{300, 400}));
    EXPECT_NEAR(panel->box().height, font_scaled(40) + font_scaled(46), font_scaled(1) - 1);
}

/// At the panel's least width the two buttons of a row keep their words whole, if need be without their icons.
TEST_F(ListPanelTest, ButtonsKeepTheirLabelsWholeAtTheLeastWidth) {
    // The window asks for 40, less than the panel needs, and so opens at the least width.
    show(mui::hgroup(make_panel(), mui::make<mui::Rectangle>()), {40, 400});
    std::vector<ListRow> rows{{buttons, Icon::copy, 0, 0, "Copy Link\tShare Link"}};
    for (const ListRow& person : people(30)) // enough for a scroll bar
        rows.push_back(person);
    fill(rows);
    EXPECT_TRUE(shows("Copy Link"));
    EXPECT_TRUE(shows("Share Link"));
    // Dots would mean that a label had been shortened.
    EXPECT_FALSE(shows(".."));
}

TEST_F(ListPanelTest, HoverAndRightClicksSkipCaptions) {
    show_rows({header_row("Members"), people(1)[0]}, MUIA_ListPanel_Hover(true), MUIA_ListPanel_ContextRequests(true));
    // The right click also brings the pointer onto the row, so the hover colour shows without a
    // separate move.
    right_click("Somebody");
    EXPECT_EQ(pixel(in_row(1, {2, 2})), draw_color(Slot::field_bg));
    // The caption takes no colour and reports nothing, but the row that the pointer has left must
    // lose its own colour.
    right_click("Members");
    EXPECT_EQ(pixel(in_row(1, {2, 2})), draw_color(Slot::panel_bg));
    EXPECT_THAT(reports, ElementsAre(Report{1, ListEvent::context}));
}

TEST_F(ListPanelTest, TheFlashAndTheInfoTextPass) {
    show_rows(people(40));
    // The flash also scrolls: row 20 comes to the middle of a panel 400 high.
    panel->set(MUIA_ListPanel_Flash, 20);
    panel->set(MUIA_ListPanel_InfoText, "\033bLink\033n copied");
    // The checks come 1200, 2200 and 3100 ms after the start. The flash is there at the first and
    // gone at the second; the text is there at the second and gone at the third. A change to
    // either duration has to stay between these times.
    advance(1200ms);
    EXPECT_EQ(panel->entry_box(20).center().y, scaled(200));
    EXPECT_NE(pixel(in_row(20, {2, 2})), draw_color(Slot::panel_bg));
    screenshot("list_panel_flash");
    advance(1000ms);
    EXPECT_EQ(pixel(in_row(20, {2, 2})), draw_color(Slot::panel_bg));
    EXPECT_TRUE(shows("Link copied"));
    advance(900ms);
    EXPECT_FALSE(shows("copied"));
}

TEST_F(ListPanelTest, APictureThatArrivesTakesItsPlaceholdersPlace) {
    // The tile's data, 42, is also the number under which the picture is delivered below, which
    // joins the two.
    show_rows({{tile, -1, 42}});
    EXPECT_EQ(pixel(in_row(0, {40, 40})), draw_color(Slot::header_bg));
    DrawingState::deliver(PictureKind::photo, 42, 0x20C040);
    img_reset_budget();
    // Has to follow the delivery; before it there is just the placeholder to draw.
    panel->call(MUIM_ListPanel_RedrawPictures);
    settle();
    EXPECT_TRUE(looks_like(pixel(in_row(0, {40, 40})), 0x20C040));
}

} // namespace
